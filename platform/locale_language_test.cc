/*
 * Checks the locale table directly with a list of names, then the environment lookup by setting
 * variables from the weakest to the strongest, so that each new one must override those already
 * set. The second test changes the environment of the whole process and leaves the four variables
 * unset.
 */
#include "platform/locale_language.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace platform {
namespace {

TEST(LocaleLanguageTest, MapsLocaleNamesToWindowsLanguageIds) {
  struct Case {
    const char* locale;
    std::uint16_t id;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", 1031}, {"de", 1031},    {"fr_FR", 1036},      {"fr_CA.UTF-8", 3084},
      {"fr_CH", 1036},       {"es_MX", 10},   {"pt_BR", 1046},      {"pt_PT", 2070},
      {"pt", 1046},          {"zh_CN", 2052}, {"zh_TW.Big5", 1028}, {"zh_HK", 1028},
      {"ja_JP", 1041},       {"nb_NO", 1044}, {"eu_ES", 1069},      {"en_GB", 1033},
      {"sr@latin", 0},       {"C", 0},        {"POSIX", 0},         {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(languageIdOfLocale(c.locale), c.id) << c.locale;
}

TEST(LocaleLanguageTest, ReadsTheVariablesInGettextOrder) {
  const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  // Values inherited from the shell running the tests would otherwise decide the first
  // expectations.
  for (const char* name : names) ::unsetenv(name);
  EXPECT_EQ(userLanguageId(), kLanguageEnglishUs);
  ::setenv("LANG", "it_IT.UTF-8", 1);
  EXPECT_EQ(userLanguageId(), 1040);
  ::setenv("LC_MESSAGES", "C", 1);  // set but no language: English
  EXPECT_EQ(userLanguageId(), kLanguageEnglishUs);
  ::setenv("LC_ALL", "ru_RU", 1);
  EXPECT_EQ(userLanguageId(), 1049);
  ::setenv("LANGUAGE", "xx:sv:de", 1);
  // The unknown xx is skipped and sv wins over the later de.
  EXPECT_EQ(userLanguageId(), 1053);
  for (const char* name : names) ::unsetenv(name);
}

}  // namespace
}  // namespace platform
