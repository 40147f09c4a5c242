#include "pdfengine/save_target.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include "platform/unique_fd.h"

namespace pdfengine {
namespace {

std::string notAFile(const struct stat& info) {
  return S_ISDIR(info.st_mode) ? strerror(EISDIR) : "Not a regular file";
}

}  // namespace

std::optional<SaveTarget> resolveSaveTarget(const std::string& destination, std::string* error) {
  struct stat entry;
  if (::lstat(destination.c_str(), &entry) != 0) {
    if (errno == ENOENT) return SaveTarget{destination, std::nullopt};
    *error = strerror(errno);
    return std::nullopt;
  }
  if (S_ISREG(entry.st_mode)) return SaveTarget{destination, entry};
  if (!S_ISLNK(entry.st_mode)) {
    *error = notAFile(entry);
    return std::nullopt;
  }

  // Opened without reading or writing, so that nothing happens to whatever
  // the link leads to; the descriptor then names the file found.
  const platform::UniqueFd linked(::open(destination.c_str(), O_PATH | O_CLOEXEC));
  if (!linked.valid()) {
    *error = errno == ENOENT ? "The link leads to no file" : strerror(errno);
    return std::nullopt;
  }
  struct stat file;
  if (::fstat(linked.get(), &file) != 0) {
    *error = strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(file.st_mode)) {
    *error = "The link leads to something other than a regular file: " + notAFile(file);
    return std::nullopt;
  }
  char path[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(linked.get());
  const ssize_t length = ::readlink(self.c_str(), path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) {
    *error = "The file the link leads to cannot be named";
    return std::nullopt;
  }
  return SaveTarget{std::string(path, static_cast<size_t>(length)), file};
}

std::string partialPathBeside(const std::string& path, long pid, unsigned serial) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return folder + ".qdl-save-" + std::to_string(pid) + "-" + std::to_string(serial) + ".partial";
}

}  // namespace pdfengine
