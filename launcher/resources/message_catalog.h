// The layout of the compiled message table: one catalog per language.
#pragma once

#include <cstdint>
#include <span>

namespace launcher {

struct MessageEntry {
  std::uint32_t id;
  const wchar_t* text;
};

struct MessageCatalog {
  std::uint16_t languageId;
  std::span<const MessageEntry> messages;
};

// US English, the language every message exists in.
extern const MessageCatalog kEnglishCatalog;
// The 29 further languages.
extern const std::span<const MessageCatalog> kTranslatedCatalogs;

}  // namespace launcher
