// Reading a file the programs were given by name (a properties file, the
// registry file, a JDK's release file, an executable being described). Only
// regular files are read, and only up to a bound: a name that leads to a
// device, a FIFO or a socket is refused at once instead of blocking the caller
// or filling its memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Why a file was not read.
struct ReadFailure {
  enum class Reason { kSystem, kNotRegularFile, kTooLarge };
  Reason reason = Reason::kSystem;
  // The errno value, for kSystem.
  int systemError = 0;
  // The bound that was exceeded, for kTooLarge.
  std::uint64_t limit = 0;

  // "No such file or directory", "not a regular file", "larger than 16777216 bytes".
  std::string describe() const;
};

// The bytes of the regular file at `path` (symbolic links followed) when it
// holds at most `limit` bytes; otherwise nothing, and *failure (when given)
// says why. A FIFO is never waited on and a device never read from.
std::optional<std::string> readRegularFile(const std::string& path, std::uint64_t limit,
                                           ReadFailure* failure = nullptr);

// The first `count` bytes (fewer when the file is shorter) of the regular file
// at `path`, with the same refusals as readRegularFile but for the size.
std::optional<std::string> readRegularFileHead(const std::string& path, std::uint64_t count,
                                               ReadFailure* failure = nullptr);

}  // namespace platform
