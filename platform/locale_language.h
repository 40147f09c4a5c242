// The user's language as a Windows language ID (1033 US English, 1031 German,
// 3084 French Canadian, 10 Spanish, ...), taken from the locale environment
// variables in the order gettext reads them: LANGUAGE (a ":" list; its first
// entry that names a known language), LC_ALL, LC_MESSAGES, LANG.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr std::uint16_t kLanguageEnglishUs = 1033;

// The language ID of a locale name such as "de_DE.UTF-8", "pt_BR", "fr_CA@euro"
// or "zh_TW"; 0 when it names no language known here ("C", "POSIX", empty).
std::uint16_t languageIdOfLocale(std::string_view locale);

// The language of the current environment; 1033 when none is known.
std::uint16_t userLanguageId();

}  // namespace platform
