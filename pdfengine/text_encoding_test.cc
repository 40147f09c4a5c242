#include "pdfengine/text_encoding.h"

#include <gtest/gtest.h>

namespace pdfengine {
namespace {

TEST(TextEncodingTest, RoundTripsEveryPlane) {
  const std::u16string texts[] = {u"", u"plain ascii", u"Gr\u00fc\u00dfe", u"\u65e5\u672c",
                                  u"emoji \U0001F600 end"};
  for (const std::u16string& text : texts) EXPECT_EQ(utf16FromUtf8(utf8FromUtf16(text)), text);
  EXPECT_EQ(utf8FromUtf16(u"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8FromUtf16(static_cast<const char16_t*>(nullptr)), "");
}

TEST(TextEncodingTest, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},                            // a byte that never starts a sequence
      {"a\xC3", u"a\uFFFD"},                    // cut short at the end
      {"\xC3(", u"\uFFFD("},                    // continuation byte missing
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong form of '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
  EXPECT_EQ(utf8FromUtf16(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace pdfengine
