/*
 * Writes provisioning texts to standard output, the wide overload by way of the UTF-8 one, which
 * drops empty text.
 */
#include "launcher/provision/provision_console.h"

#include <cstdio>

#include "platform/strings.h"

namespace launcher {

void ProvisionConsole::say(std::wstring_view text) const {
  if (!silent_) say(platform::toUtf8(text));
}

void ProvisionConsole::say(std::string_view text) const {
  if (silent_ || text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace launcher
