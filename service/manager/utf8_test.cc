/*
 * Checks the conversions with valid text in both directions, and with malformed input that must be
 * replaced, not rejected.
 */
#include "service/manager/utf8.h"

#include <gtest/gtest.h>

namespace ksvmanager {
namespace {

TEST(Utf8Test, RoundTripsEveryPlane) {
  // The four characters take one, two, three and four bytes in UTF-8.
  const std::wstring text = L"a\u00e4\u20ac\U0001F600";
  EXPECT_EQ(toUtf8(text), "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80");
  EXPECT_EQ(fromUtf8(toUtf8(text)), text);
}

TEST(Utf8Test, ReplacesMalformedInput) {
  struct Case {
    const char* bytes;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"\xff", L"\ufffd"},
      {"a\xc3", L"a\ufffd"},                  // truncated sequence
      {"\xc0\xaf", L"\ufffd\ufffd"},          // overlong form of '/'
      {"\xed\xa0\x80", L"\ufffd\ufffd\ufffd"},  // a surrogate
      {"\xf4\x90\x80\x80", L"\ufffd\ufffd\ufffd\ufffd"},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(fromUtf8(c.bytes), c.expected) << c.bytes;
  // U+FFFD itself encodes as EF BF BD.
  EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace ksvmanager
