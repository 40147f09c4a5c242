// One launcher at a time provisions an installation: two launchers started
// together would otherwise write the same pack file, intermediate folder and
// runtime at once. The lock is an advisory lock on a file in the pack's
// folder, held until the holder ends or releases it (a killed launcher
// releases it with its last descriptor).
#pragma once

#include <optional>
#include <string>

#include "launcher/provision/provision_console.h"
#include "platform/unique_fd.h"

namespace launcher {

class ProvisioningLock {
 public:
  // Takes the lock of the pack folder `folder`, waiting (and saying so on the
  // console) while another launcher holds it. Nothing, with *error, when the
  // lock file cannot be opened or locked.
  static std::optional<ProvisioningLock> take(const std::wstring& folder, const ProvisionConsole& console,
                                              std::string* error);

 private:
  explicit ProvisioningLock(platform::UniqueFd fd) : fd_(std::move(fd)) {}
  platform::UniqueFd fd_;
};

}  // namespace launcher
