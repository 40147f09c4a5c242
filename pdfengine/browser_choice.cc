#include "pdfengine/browser_choice.h"

namespace pdfengine {

BrowserChoice chooseBrowser(const std::string& configured, const std::string& headlessShell,
                            const std::function<bool(const std::string&)>& runnable) {
  if (!configured.empty()) return {configured, "rendering with " + configured + " (QDL_BROWSER)"};
  if (runnable(headlessShell))
    return {headlessShell, "rendering with Chromium's headless shell " + headlessShell};
  return {kFallbackBrowser, std::string("rendering with ") + kFallbackBrowser +
                                ": no headless shell to run at " + headlessShell};
}

}  // namespace pdfengine
