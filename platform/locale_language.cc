/*
 * Turns locale names into Windows language IDs through a fixed table. The environment lookup walks
 * its variables by precedence and hands each candidate name to the table lookup, where 0 means no
 * match; it replaces a final miss with US English, so its own callers never see 0.
 */
#include "platform/locale_language.h"

#include <stdlib.h>

#include <string>

#include "platform/strings.h"

namespace platform {
namespace {

struct LocaleLanguage {
  const char* locale;  // language, or language_TERRITORY where that decides
  std::uint16_t id;
};

// Territory-specific entries come before the bare language they refine.
constexpr LocaleLanguage kLanguages[] = {
    {"ar", 1025}, {"ca", 1027}, {"zh_tw", 1028}, {"zh_hk", 1028}, {"zh_mo", 1028},
    {"zh", 2052}, {"cs", 1029}, {"da", 1030},    {"de", 1031},    {"el", 1032},
    {"en", 1033}, {"es", 10},   {"fi", 1035},    {"fr_ca", 3084}, {"fr", 1036},
    {"hu", 1038}, {"it", 1040}, {"ja", 1041},    {"ko", 1042},    {"nl", 1043},
    {"nb", 1044}, {"nn", 1044}, {"no", 1044},    {"pl", 1045},    {"pt_pt", 2070},
    {"pt", 1046}, {"ru", 1049}, {"sk", 1051},    {"sv", 1053},    {"th", 1054},
    {"tr", 1055}, {"id", 1057}, {"sl", 1060},    {"eu", 1069},
};

}  // namespace

std::uint16_t languageIdOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::size_t end = locale.find_first_of(".@");
  const std::string name = asciiLower(locale.substr(0, end));
  const std::string language = name.substr(0, name.find_first_of("_-"));
  std::string territory;
  // The separator is rebuilt as an underscore, so fr-CA also finds fr_ca. Without a territory the
  // string stays empty and matches no entry.
  if (language.size() < name.size()) territory = language + "_" + name.substr(language.size() + 1);
  for (const LocaleLanguage& entry : kLanguages)
    if (entry.locale == territory) return entry.id;
  // An unlisted territory falls back to its language: fr_CH gives 1036.
  for (const LocaleLanguage& entry : kLanguages)
    if (entry.locale == language) return entry.id;
  return 0;
}

std::uint16_t userLanguageId() {
  if (const char* list = ::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      if (const std::uint16_t id = languageIdOfLocale(rest.substr(0, colon))) return id;
      // Needed to end the loop: npos + 1 wraps to 0, which would remove nothing.
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = ::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const std::uint16_t id = languageIdOfLocale(value);
    // The first non-empty variable decides even when its language is unknown, so LC_ALL=C hides
    // LANG=de_DE.
    return id != 0 ? id : kLanguageEnglishUs;
  }
  return kLanguageEnglishUs;
}

}  // namespace platform
