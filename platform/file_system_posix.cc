/*
 * Answers questions about files and the current directory with POSIX calls, turning failures into
 * an empty result or an errno value. The one-argument fullPathName overloads read the current
 * directory at each call and leave the path work to the two-argument ones.
 */
#include <errno.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "platform/file_system.h"
#include "platform/strings.h"

namespace platform {

std::optional<FileAttributes> fileAttributes(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  FileAttributes attributes;
  attributes.directory = S_ISDIR(info.st_mode);
  attributes.regular = S_ISREG(info.st_mode);
  attributes.size = static_cast<std::uint64_t>(info.st_size);
  return attributes;
}

std::string resolvedPath(const std::string& path) {
  // Given a null buffer, realpath allocates the result, which has to be copied and then freed
  // here.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  ::free(resolved);
  return result;
}

std::string currentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer was too small, so it doubles, 4096 to 8192, and tries again; other
    // errors give up.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

int changeDirectory(const std::string& path) {
  return ::chdir(path.c_str()) == 0 ? 0 : errno;
}

std::string fullPathName(std::string_view path) {
  return fullPathName(path, currentDirectory());
}

std::wstring fullPathName(std::wstring_view path) {
  return fullPathName(path, toWide(currentDirectory()));
}

}  // namespace platform
