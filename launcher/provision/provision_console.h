// The console texts of VM pack provisioning: fixed English lines on standard
// output, none of them printed in silent mode.
#pragma once

#include <string_view>

namespace launcher {

class ProvisionConsole {
 public:
  explicit ProvisionConsole(bool silent) : silent_(silent) {}

  bool silent() const { return silent_; }

  // Prints `text` as it is (no line break added) and flushes it, so that
  // progress shows while a transfer runs; nothing in silent mode.
  void say(std::wstring_view text) const;
  void say(std::string_view text) const;

 private:
  bool silent_;
};

}  // namespace launcher
