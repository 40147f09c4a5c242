#include "jni/folderpick/modified_utf8.h"

#include <gtest/gtest.h>

namespace folderpick {
namespace {

TEST(ModifiedUtf8Test, ReencodesWhatJavaEncodesDifferently) {
  using namespace std::string_literals;
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"/home/user", "/home/user"},
      {"/d\xC3\xA9j\xC3\xA0/\xE2\x82\xAC", "/d\xC3\xA9j\xC3\xA0/\xE2\x82\xAC"},
      // U+1F600: a surrogate pair, three bytes each.
      {"/\xF0\x9F\x98\x80", "/\xED\xA0\xBD\xED\xB8\x80"},
      {"a\0b"s, "a\xC0\x80" "b"},
      // Not UTF-8: every bad byte becomes U+FFFD.
      {"/\xE9t\xE9", "/\xEF\xBF\xBDt\xEF\xBF\xBD"},
      {"\x80", "\xEF\xBF\xBD"},
      {"\xC3", "\xEF\xBF\xBD"},                                 // truncated
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // truncated, then a stray byte
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
      {"\xFF", "\xEF\xBF\xBD"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toModifiedUtf8(c.in), c.out) << testing::PrintToString(c.in);
  }
}

}  // namespace
}  // namespace folderpick
