/*
 * Checks localized messages on two levels: the first three tests look texts up through
 * MessageTable and its English fallback, the last two examine messageLanguageFor and the
 * translated catalogs directly. Each table is built with an explicit language ID, so the results
 * do not depend on the user's locale. The catalog test pins the exact languages and IDs, so a new
 * translation has to be entered there too.
 */
#include "launcher/message_table.h"

#include <gtest/gtest.h>

#include <set>

#include "launcher/launcher_errors.h"
#include "launcher/resources/message_catalog.h"
#include "launcher/resources/message_strings.h"

namespace launcher {
namespace {

constexpr std::uint16_t kEnglish = 1033;
constexpr std::uint16_t kGerman = 1031;
constexpr std::uint16_t kArabic = 1025;

TEST(MessageTableTest, GivesEnglishTexts) {
  MessageTable table(kEnglish);
  EXPECT_EQ(table.get(110), L"Quickmast Error");
  EXPECT_EQ(table.get(101),
            L"Could not find a valid Java virtual machine to load.\n\nYou may need to reinstall a "
            L"supported Java virtual machine.");
  EXPECT_EQ(table.get(103), L"Windows error %d occured while loading the Java VM");
}

TEST(MessageTableTest, UnknownIdsThrowInvalidKey) {
  // 107 and 108 are gaps inside the range of IDs, 100 and 120 lie just outside it. Each one misses
  // in German and again in English before get throws.
  for (std::uint32_t id : {0u, 100u, 107u, 108u, 120u}) {
    MessageTable table(kGerman);
    try {
      table.get(id);
      FAIL() << id;
    } catch (const StringTableException& e) {
      EXPECT_EQ(e.message(), L"invalid key");
    }
  }
}

TEST(MessageTableTest, MessagesMissingInTheLanguageComeInEnglish) {
  MessageTable arabic(kArabic);
  EXPECT_EQ(arabic.get(101), MessageTable(kEnglish).get(101));
  EXPECT_NE(arabic.get(105), MessageTable(kEnglish).get(105));
  MessageTable german(kGerman);
  // The German catalog ends at 117, so 118 comes from English, while 110 has a German text.
  EXPECT_EQ(german.get(118), L"Security Error");
  EXPECT_NE(german.get(110), L"Quickmast Error");
  // A language without a table reads English.
  EXPECT_EQ(MessageTable(1037).get(110), L"Quickmast Error");
}

TEST(MessageTableTest, RegionalVariantsReadTheirLanguage) {
  struct Case {
    std::uint16_t user;
    std::uint16_t table;
  };
  // The low ten bits of a Windows language ID are the primary language: 3082 and 2058 both leave
  // 10, and 4108 leaves 12 like 1036. 3084 leaves 12 too but has a table of its own. 1037 and 0
  // have no table and give English, 1033.
  const Case cases[] = {
      {3082, 10},   {2058, 10},   {10, 10},     {4108, 1036}, {3084, 3084}, {2057, 1033},
      {1046, 1046}, {2070, 2070}, {1028, 1028}, {3076, 1028}, {1037, 1033}, {0, 1033},
  };
  for (const Case& c : cases) EXPECT_EQ(messageLanguageFor(c.user), c.table) << c.user;
}

TEST(MessageTableTest, EveryLanguageHasItsMessages) {
  const std::set<std::uint32_t> full = {101, 102, 103, 104, 105, 106, 109, 110,
                                        111, 112, 113, 114, 115, 116, 117};
  const std::set<std::uint32_t> arabic = {105, 106, 109, 111, 112, 113, 114, 115, 116, 117};
  const std::set<std::uint16_t> expectedLanguages = {
      10,   1025, 1027, 1028, 1029, 1030, 1031, 1032, 1035, 1036, 1038, 1040, 1041, 1042, 1043,
      1044, 1045, 1046, 1049, 1051, 1053, 1054, 1055, 1057, 1060, 1069, 2052, 2070, 3084};
  std::set<std::uint16_t> languages;
  for (const MessageCatalog& catalog : kTranslatedCatalogs) {
    languages.insert(catalog.languageId);
    std::set<std::uint32_t> ids;
    for (const MessageEntry& entry : catalog.messages) {
      ids.insert(entry.id);
      EXPECT_NE(std::wstring(entry.text), L"") << catalog.languageId << "/" << entry.id;
      // The error code is formatted into this text, so a translation must keep the placeholder.
      if (entry.id == 103) {
        EXPECT_NE(std::wstring(entry.text).find(L"%d"), std::wstring::npos) << catalog.languageId;
      }
    }
    // Comparing whole sets catches an extra ID as well as a missing one. Arabic lacks 101 to 104
    // and 110.
    EXPECT_EQ(ids, catalog.languageId == kArabic ? arabic : full) << catalog.languageId;
  }
  EXPECT_EQ(languages, expectedLanguages);
}

}  // namespace
}  // namespace launcher
