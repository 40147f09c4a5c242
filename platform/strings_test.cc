#include "platform/strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {
namespace {

TEST(StringsTest, Utf8RoundTrips) {
  const std::wstring texts[] = {
      L"", L"plain", L"caf\u00e9", L"\u20ac 5", L"\U0001F600 smile", L"C:\\dir\\f\u00fcr.txt"};
  for (const std::wstring& text : texts) EXPECT_EQ(toWide(toUtf8(text)), text);
}

TEST(StringsTest, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* bytes;
    const wchar_t* wide;
  };
  const Case cases[] = {
      {"a\xff"
       "b",
       L"a\ufffd"
       L"b"},
      {"\xc3", L"\ufffd"},                                // cut short
      {"\xc0\xaf", L"\ufffd\ufffd"},                      // overlong "/"
      {"\xed\xa0\x80", L"\ufffd\ufffd\ufffd"},            // an encoded surrogate
      {"\xf4\x90\x80\x80", L"\ufffd\ufffd\ufffd\ufffd"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(toWide(c.bytes), c.wide) << c.bytes;
}

TEST(StringsTest, StrictUtf8RefusesWhatToWideReplaces) {
  struct Case {
    const char* bytes;
    std::optional<std::wstring> wide;
  };
  const Case cases[] = {
      {"", L""},
      {"a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", L"a\u00e4\u20ac\U0001F600"},
      {"\xef\xbf\xbd", L"\ufffd"},  // a replacement character as such is valid
      {"\x80", std::nullopt},          // stray continuation byte
      {"a\xc3", std::nullopt},         // cut short at the end
      {"\xe2\x82" "a", std::nullopt},  // cut short by an ASCII byte
      {"\xc0\xaf", std::nullopt},      // overlong
      {"\xe0\x80\xaf", std::nullopt},  // overlong, three bytes
      {"\xed\xa0\x80", std::nullopt},  // an encoded surrogate
      {"\xf4\x90\x80\x80", std::nullopt},  // beyond U+10FFFF
      {"\xf8\x88\x80\x80\x80", std::nullopt},  // five-byte form
      {"\xff", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(toWideStrict(c.bytes), c.wide) << c.bytes;
}

TEST(StringsTest, ScalarValuesReplacesSurrogatesAndValuesBeyondUnicode) {
  EXPECT_EQ(scalarValues(L"a\u00e4\U0001F600"), L"a\u00e4\U0001F600");
  EXPECT_EQ(scalarValues(std::wstring{0xD83D, 0xDE00}), L"\ufffd\ufffd");  // even a pair
  EXPECT_EQ(scalarValues(std::wstring{L'x', 0x110000, -1}), L"x\ufffd\ufffd");
  // The UTF-16 a PDF library takes, and the text of the UTF-16 it gives.
  EXPECT_EQ(toUtf16(scalarValues(std::wstring{L'a', 0xDC00, 0x1F600})),
            (std::u16string{u'a', 0xFFFD, 0xD83D, 0xDE00}));
  EXPECT_EQ(scalarValues(fromUtf16(std::u16string{u'x', 0xD800, u'y', 0xD83D, 0xDE00})),
            L"x\ufffdy\U0001F600");
}

TEST(StringsTest, SurrogatesInWideTextBecomeOneCodePointOrReplacement) {
  EXPECT_EQ(toUtf8(std::wstring{0xD83D, 0xDE00}), "\xf0\x9f\x98\x80");
  EXPECT_EQ(toUtf8(std::wstring{L'a', 0xD83D}), "a\xef\xbf\xbd");
  EXPECT_EQ(toUtf16(L"\U0001F600"), std::u16string({0xD83D, 0xDE00}));
  EXPECT_EQ(fromUtf16(u"a\U0001F600"), L"a\U0001F600");
  EXPECT_EQ(fromUtf16(std::u16string{0xDE00, 0xD83D}),
            (std::wstring{0xDE00, 0xD83D}));  // lone ones kept
}

TEST(StringsTest, AsciiCaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(asciiLower(L"App.EXE \u00c9"), L"app.exe \u00c9");
  EXPECT_EQ(asciiUpper(L"foo_b\u00e9"), L"FOO_B\u00e9");
}

TEST(StringsTest, OrdersByUtf16CodeUnits) {
  // U+10000 is D800 DC00 in UTF-16, so it sorts before U+E000 and U+FFFD.
  std::vector<std::wstring> names = {L"\uFFFD", L"\U00010000", L"\uE000", L"B", L"a", L"A"};
  std::sort(names.begin(), names.end(), Utf16Less());
  const std::vector<std::wstring> expected = {L"A",          L"B",      L"a",
                                              L"\U00010000", L"\uE000", L"\uFFFD"};
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(utf16Less(L"ab", L"abc"));
  EXPECT_FALSE(utf16Less(L"abc", L"abc"));
}

}  // namespace
}  // namespace platform
