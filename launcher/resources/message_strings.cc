/*
 * Looks up launcher messages by Windows language ID and message number. A caller first maps the
 * user's language with messageLanguageFor, then passes the result to findMessageString. The lookup
 * itself has no fallback: a message absent from an existing catalog gives null, so the caller must
 * handle that. Both functions share catalogOf, which checks English before scanning the translated
 * catalogs.
 */
#include "launcher/resources/message_strings.h"

#include "launcher/resources/message_catalog.h"

namespace launcher {
namespace {

// 107 and 108 are not defined, so looking them up gives null.
constexpr MessageEntry kEnglish[] = {
    {101,
     L"Could not find a valid Java virtual machine to load.\n\nYou may need to reinstall a "
     L"supported Java virtual machine."},
    {102, L"The Quickmast properties file is missing"},
    {103, L"Windows error %d occured while loading the Java VM"},
    {104, L"The Parcelor properties file contains invalid information"},
    {105, L"Could not connect to the specified URL"},
    {106, L"JVM Download Error"},
    {109, L"Download of VM pack failed. Installer exiting..."},
    {110, L"Quickmast Error"},
    {111, L"Network Connection Error"},
    {112, L"JVM Extraction Error"},
    {113, L"Could not extract the downloaded VM pack. Installer exiting..."},
    {114, L"Downloading"},
    {115, L"Downloading Java Virtual Machine pack"},
    {116, L"Extracting"},
    {117, L"Extracting Java Virtual Machine pack"},
    {118, L"Security Error"},
    {119,
     L"The JVM used for this installer seems to have been installed in a unsecured location "
     L"(non-admin user folder). "
     L"Installer would now exit. Please reach out to your vendor for more details."},
};

constexpr std::uint16_t kEnglishId = 1033;

// The primary language: the low ten bits of a language ID.
constexpr std::uint16_t primaryLanguage(std::uint16_t id) {
  // For example 2058 (es-MX) gives 10 and 2057 (en-GB) gives 9.
  return id & 0x3FF;
}

const MessageCatalog* catalogOf(std::uint16_t languageId) {
  if (languageId == kEnglishCatalog.languageId) return &kEnglishCatalog;
  for (const MessageCatalog& catalog : kTranslatedCatalogs)
    if (catalog.languageId == languageId) return &catalog;
  return nullptr;
}

}  // namespace

// The extern declaration in the header gives this const object external linkage and lets catalogOf
// use it above.
const MessageCatalog kEnglishCatalog{kEnglishId, kEnglish};

const wchar_t* findMessageString(std::uint16_t languageId, std::uint32_t id) {
  const MessageCatalog* catalog = catalogOf(languageId);
  if (catalog == nullptr) return nullptr;
  for (const MessageEntry& entry : catalog->messages)
    if (entry.id == id) return entry.text;
  return nullptr;
}

std::uint16_t messageLanguageFor(std::uint16_t languageId) {
  if (catalogOf(languageId) != nullptr) return languageId;
  if (primaryLanguage(languageId) == primaryLanguage(kEnglishId)) return kEnglishId;
  // The first match wins, so the order of the catalogs decides which region serves as fallback.
  for (const MessageCatalog& catalog : kTranslatedCatalogs)
    if (primaryLanguage(catalog.languageId) == primaryLanguage(languageId))
      return catalog.languageId;
  return kEnglishId;
}

}  // namespace launcher
