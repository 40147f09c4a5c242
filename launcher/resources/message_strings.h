// The message table compiled into the launcher: English and 29 further
// languages, by Windows language ID.
#pragma once

#include <cstdint>

namespace launcher {

// The text of message `id` in exactly the language `languageId`; null when
// that language does not have it.
const wchar_t* findMessageString(std::uint16_t languageId, std::uint32_t id);

// The language of the table that serves a user of `languageId`: the same
// language when there is a table for it, else a table of the same primary
// language (es-MX reads Spanish, fr-CH French), else US English.
std::uint16_t messageLanguageFor(std::uint16_t languageId);

}  // namespace launcher
