#include "service/key_password.h"

#include <gtest/gtest.h>

namespace VarnoServer {
namespace {

TEST(KeyPasswordTest, DecodesBase64) {
  struct Case {
    const char* base64;
    std::optional<std::string> password;
  };
  const Case cases[] = {
      {"", ""},
      {"c2VjcmV0", "secret"},
      {"cGFzcw==", "pass"},
      {"cGFzc3c=", "passw"},
      {"cGFzcw", "pass"},           // padding left off
      {"cGFzcw==AAAA", "pass"},     // nothing after the first '=' counts
      {"a+/9", std::string("\x6b\xef\xfd")},
      {"c2VjcmV0!", std::nullopt},  // outside the alphabet
      {"c2Vj cmV0", std::nullopt},
      {"c2Vj\ncmV0", std::nullopt},
      {"c2VjcmV0Y", std::nullopt},  // one character left over
  };
  for (const Case& c : cases) EXPECT_EQ(decodeKeyPassword(c.base64), c.password) << c.base64;
}

}  // namespace
}  // namespace VarnoServer
