/*
 * Checks decodeBase64 against texts with known bytes and against texts it must refuse.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Base64Test, DecodesWithAndWithoutPadding) {
  struct Case {
    const char* text;
    // A std::string because one expected value contains a NUL, which would end a C string early.
    std::string bytes;
  };
  const Case cases[] = {
      {"", ""},           {"Zg==", "f"},
      {"Zm8=", "fo"},     {"Zm9v", "foo"},
      {"Zm9vYg", "foob"}, {"JVBERi0xLjQK\r\nAP8=", std::string("%PDF-1.4\n\0\xFF", 11)},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeBase64(c.text), c.bytes) << c.text;
}

TEST(Base64Test, RefusesWhatIsNotBase64) {
  // In order: a stray byte, a lone character, data after padding, too much padding.
  for (const char* text : {"Zm9v!", "Z", "Zg==Zg==", "Zm9v===="})
    EXPECT_EQ(decodeBase64(text), std::nullopt) << text;
}

}  // namespace
}  // namespace platform
