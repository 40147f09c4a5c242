#include "pdfengine/browser_choice.h"

#include <gtest/gtest.h>

namespace pdfengine {
namespace {

TEST(BrowserChoiceTest, TheHeadlessShellUnlessNamedOtherwiseOrMissing) {
  struct Case {
    const char* configured;
    bool shellRunnable;
    const char* executable;
    const char* notice;
  } cases[] = {
      {"", true, "/opt/shell", "rendering with Chromium's headless shell /opt/shell"},
      {"", false, "chromium", "rendering with chromium: no headless shell to run at /opt/shell"},
      {"/usr/bin/chromium", true, "/usr/bin/chromium",
       "rendering with /usr/bin/chromium (QDL_BROWSER)"},
  };
  for (const Case& c : cases) {
    const BrowserChoice choice = chooseBrowser(c.configured, "/opt/shell", [&](const std::string& path) {
      EXPECT_EQ(path, "/opt/shell");
      return c.shellRunnable;
    });
    EXPECT_EQ(choice.executable, c.executable) << c.configured;
    EXPECT_EQ(choice.notice, c.notice) << c.configured;
  }
}

}  // namespace
}  // namespace pdfengine
