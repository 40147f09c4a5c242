/*
 * Serializes launchers through an exclusive flock on one file in the pack's folder. The first
 * attempt does not block, so the waiting message appears just when another holder exists; the
 * returned object then owns the locked descriptor.
 */
#include "launcher/provision/provisioning_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "platform/host.h"
#include "platform/strings.h"

namespace launcher {

std::optional<ProvisioningLock> ProvisioningLock::take(const std::wstring& folder, const ProvisionConsole& console,
                                                       std::string* error) {
  const std::string path = platform::toUtf8(folder + platform::kDirSeparator + L"vm-pack.lock");
  // Close-on-exec keeps a program started later from inheriting the descriptor and with it the
  // lock.
  platform::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.valid()) {
    *error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      *error = path + ": " + std::strerror(errno);
      return std::nullopt;
    }
    console.say(L"\nWaiting for another launcher to finish installing the VM pack\n");
    int result = 0;
    // A signal can interrupt the blocking wait, which is then simply resumed.
    while ((result = ::flock(fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
      *error = path + ": " + std::strerror(errno);
      return std::nullopt;
    }
  }
  return ProvisioningLock(std::move(fd));
}

}  // namespace launcher
