#include "pdfworker/text_encoding.h"

#include <gtest/gtest.h>

namespace pdfworker {
namespace {

TEST(TextEncodingTest, Utf8RoundTrip) {
  const std::wstring texts[] = {L"", L"plain", L"caf\u00E9", L"\u20AC", L"\U0001F600 x"};
  for (const std::wstring& text : texts) EXPECT_EQ(wideFromUtf8(utf8FromWide(text)), text);
}

TEST(TextEncodingTest, MalformedUtf8IsRefused) {
  const char* bad[] = {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"};
  for (const char* text : bad) EXPECT_FALSE(wideFromUtf8(text)) << text;
}

TEST(TextEncodingTest, Utf16BothWays) {
  EXPECT_EQ(utf16FromWide(L"a\U0001F600"), (std::u16string{u'a', 0xD83D, 0xDE00}));
  EXPECT_EQ(wideFromUtf16(u"a\U0001F600"), L"a\U0001F600");
  const char16_t lone[] = {u'x', 0xD800, u'y', 0};
  EXPECT_EQ(wideFromUtf16(lone), L"x\uFFFDy");
  EXPECT_EQ(utf8FromWide(std::wstring(1, static_cast<wchar_t>(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace pdfworker
