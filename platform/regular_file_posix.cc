#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/regular_file.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

std::nullopt_t fail(ReadFailure* failure, ReadFailure value) {
  if (failure) *failure = value;
  return std::nullopt;
}

// Reads at most `limit` + 1 bytes when `refuseLarger` (so that a file that
// grew past the bound is noticed), else at most `limit`.
std::optional<std::string> readBounded(const std::string& path, std::uint64_t limit, bool refuseLarger,
                                       ReadFailure* failure) {
  const ReadFailure notRegular{ReadFailure::Reason::kNotRegularFile};
  const ReadFailure tooLarge{ReadFailure::Reason::kTooLarge, 0, limit};
  // Looked at before it is opened: opening some devices already does something.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return fail(failure, {ReadFailure::Reason::kSystem, errno});
  if (!S_ISREG(info.st_mode)) return fail(failure, notRegular);

  // Without O_NONBLOCK, opening a FIFO put in the file's place meanwhile would
  // wait for a writer; the descriptor is checked again below.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return fail(failure, {ReadFailure::Reason::kSystem, errno});
  if (::fstat(fd.get(), &info) != 0) return fail(failure, {ReadFailure::Reason::kSystem, errno});
  if (!S_ISREG(info.st_mode)) return fail(failure, notRegular);
  const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
  if (refuseLarger && size > limit) return fail(failure, tooLarge);

  const std::uint64_t wanted = refuseLarger ? limit + 1 : limit;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(std::min(size, wanted)));
  char buffer[65536];
  while (bytes.size() < wanted) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, wanted - bytes.size()));
    const ssize_t count = ::read(fd.get(), buffer, chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(failure, {ReadFailure::Reason::kSystem, errno});
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  if (refuseLarger && bytes.size() > limit) return fail(failure, tooLarge);
  return bytes;
}

}  // namespace

std::string ReadFailure::describe() const {
  switch (reason) {
    case Reason::kNotRegularFile: return "not a regular file";
    case Reason::kTooLarge: return "larger than " + std::to_string(limit) + " bytes";
    case Reason::kSystem: break;
  }
  return std::strerror(systemError);
}

std::optional<std::string> readRegularFile(const std::string& path, std::uint64_t limit, ReadFailure* failure) {
  return readBounded(path, limit, true, failure);
}

std::optional<std::string> readRegularFileHead(const std::string& path, std::uint64_t count, ReadFailure* failure) {
  return readBounded(path, count, false, failure);
}

}  // namespace platform
