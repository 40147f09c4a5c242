// Files and folders as the launcher asks about them: whether a path exists, is a
// folder and how large it is; the current directory; and the full path of a
// relative one. Paths are UTF-8 here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct FileAttributes {
  bool directory = false;
  // A regular file: not a folder, device, FIFO or socket.
  bool regular = false;
  std::uint64_t size = 0;
};

// The attributes of what `path` names (symbolic links followed), or nothing
// when it does not exist or cannot be examined.
std::optional<FileAttributes> fileAttributes(const std::string& path);

// `path` with every symbolic link, "." and ".." resolved (what the system
// opens when it is given `path`); empty when it leads to nothing.
std::string resolvedPath(const std::string& path);

// The current directory; empty when it cannot be determined.
std::string currentDirectory();

// Changes the current directory; the errno value on failure, else 0.
int changeDirectory(const std::string& path);

// The full path of `path` taken relative to `base` (an absolute folder):
// "\" and "/" both separate, the result uses "/", and "." and ".." steps are
// removed lexically (no symbolic links resolved), as GetFullPathNameW does. An
// absolute `path` ignores `base`; ".." never climbs above the root. A trailing
// separator is kept.
std::string fullPathName(std::string_view path, std::string_view base);
std::wstring fullPathName(std::wstring_view path, std::wstring_view base);

// fullPathName against the current directory.
std::string fullPathName(std::string_view path);
std::wstring fullPathName(std::wstring_view path);

}  // namespace platform
