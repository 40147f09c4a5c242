/*
 * Runs a table of URLs through filePathOfUrl: two that name a local file must give the decoded
 * path, and the six others must give an empty optional.
 */
#include "service/manager/file_url.h"

#include <gtest/gtest.h>

namespace ksvmanager {
namespace {

TEST(FileUrlTest, GivesTheLocalPath) {
  struct Case {
    const char* url;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///tmp/a%20b", "/tmp/a b"},
      {"FILE://localhost/etc/hosts", "/etc/hosts"},
      {"file://otherhost/etc/hosts", std::nullopt},
      {"http://localhost/x", std::nullopt},
      {"file://", std::nullopt},
      {"file:///bad%2", std::nullopt},
      {"file:///bad%zz", std::nullopt},
      {"file:///nul%00byte", std::nullopt},
  };
  // The URL is streamed so that a failing row names itself.
  for (const Case& c : cases) EXPECT_EQ(filePathOfUrl(c.url), c.path) << c.url;
}

}  // namespace
}  // namespace ksvmanager
