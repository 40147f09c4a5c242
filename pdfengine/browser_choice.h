// Which browser the library renders with: the program QDL_BROWSER names when
// it is set; else Chromium's headless shell, the build made for automation
// (it prints the same pages in about half the time and starts faster), when
// it can be run; else chromium from the PATH.
#pragma once

#include <functional>
#include <string>

namespace pdfengine {

// Where Debian installs the headless shell's program (/usr/bin holds only a
// script that starts it, without giving it its own process).
constexpr const char* kHeadlessShell = "/usr/lib/chromium/chromium-headless-shell";
constexpr const char* kFallbackBrowser = "chromium";

struct BrowserChoice {
  std::string executable;
  std::string notice;  // one line that says which browser runs, and why
};

// configured: QDL_BROWSER's value, or empty; headlessShell: where the headless
// shell is looked for; runnable: whether a path names a program that can be run.
BrowserChoice chooseBrowser(const std::string& configured, const std::string& headlessShell,
                            const std::function<bool(const std::string&)>& runnable);

}  // namespace pdfengine
