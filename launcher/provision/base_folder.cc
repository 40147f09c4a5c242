/*
 * Creates folders, files and symbolic links below one base folder, working from open folder
 * descriptors instead of full paths. walk goes down one step at a time, makes missing folders and
 * refuses symbolic links; the create methods build on it. Files and links are made under a
 * temporary name in their target folder and then renamed, so the final name appears only at the
 * rename. A file goes through createFile, write and commit in that order. Failures are reported as
 * errno values.
 */
#include "launcher/provision/base_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace launcher {
namespace {

// One name directly below a folder, read by the system exactly as given: not
// empty, not "." or "..", and without "/" or a NUL (at which the system would
// end the name early).
bool isSingleName(const std::string& name) {
  // The length 2 is given because the set holds a NUL, at which a plain literal would end.
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// Callers check all steps before the first folder is made, so a bad name late in the list leaves
// nothing behind.
bool allSingleNames(const std::vector<std::string>& steps) {
  for (const std::string& step : steps)
    if (!isSingleName(step)) return false;
  return true;
}

// A fresh name for a file or link being made, unique in the process; the
// callers retry when an entry of the pack already holds it.
std::string temporaryName() {
  // The process ID separates processes, and the atomic counter separates calls from several
  // threads.
  static std::atomic<unsigned> counter{0};
  return ".unpack-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// O_NOFOLLOW covers only the last part of a path. As each call opens a single name, a link is
// refused at every level.
int openFolderAt(int parent, const char* name) {
  return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

std::optional<BaseFolder> BaseFolder::open(const std::string& givenPath, int* error) {
  // Without its trailing "/", so that a link at the folder's own name is
  // refused rather than followed.
  std::string path = givenPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // mkdir makes one level only, so the parent must exist. An entry already there is accepted for
  // now; the open below fails unless it is a folder.
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    *error = errno;
    return std::nullopt;
  }
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    *error = errno;
    return std::nullopt;
  }
  return BaseFolder(std::move(fd));
}

platform::UniqueFd BaseFolder::walk(const std::vector<std::string>& steps, std::size_t count,
                                    std::uint32_t lastPermissions, int* error) const {
  // Works on a duplicate, so that moving down can close each level without closing the base
  // folder's own descriptor. With a count of 0 the duplicate itself is the result.
  platform::UniqueFd current(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
  for (std::size_t i = 0; i < count && current.valid(); ++i) {
    const char* name = steps[i].c_str();
    // Only the last folder gets the given permissions, those above it get 0755, and a folder that
    // already exists keeps its own.
    if (::mkdirat(current.get(), name, i + 1 == count ? lastPermissions : 0755) != 0 && errno != EEXIST) {
      *error = errno;
      return {};
    }
    // The child is opened before reset closes the parent it is opened from.
    current.reset(openFolderAt(current.get(), name));
  }
  if (!current.valid()) *error = errno;
  return current;
}

int BaseFolder::createFolders(const std::vector<std::string>& steps, std::uint32_t permissions) const {
  if (!allSingleNames(steps)) return EINVAL;
  int error = 0;
  // Only the error matters here; the returned descriptor closes at once. Without steps nothing is
  // made and the result is 0.
  walk(steps, steps.size(), permissions, &error);
  return error;
}

platform::UniqueFd BaseFolder::parentOf(const std::vector<std::string>& steps, int* error) const {
  if (steps.empty() || !allSingleNames(steps)) {
    *error = EINVAL;
    return {};
  }
  // Leaves out the last step: for a, b, f.txt the folders a and b are made if missing, and b is
  // returned.
  return walk(steps, steps.size() - 1, 0755, error);
}

int BaseFolder::createFile(const std::vector<std::string>& steps, std::uint32_t permissions, NewFile* file) const {
  int error = 0;
  platform::UniqueFd folder = parentOf(steps, &error);
  if (!folder.valid()) return error;

  const std::string& name = steps.back();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = temporaryName();
    // O_EXCL makes the call fail on a name already in use instead of opening that entry, and the
    // next attempt takes a new counter value.
    platform::UniqueFd fd(::openat(folder.get(), temporary.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions));
    if (fd.valid()) {
      file->folder_ = std::move(folder);
      file->file_ = std::move(fd);
      file->temporaryName_ = temporary;
      file->name_ = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int BaseFolder::createLink(const std::vector<std::string>& steps, const std::string& target) const {
  int error = 0;
  const platform::UniqueFd folder = parentOf(steps, &error);
  if (!folder.valid()) return error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = temporaryName();
    // symlinkat cannot replace an existing entry, but the rename below can, unless that entry is a
    // folder.
    if (::symlinkat(target.c_str(), folder.get(), temporary.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), steps.back().c_str()) != 0) {
      // Saved first, because unlinkat may change errno.
      error = errno;
      ::unlinkat(folder.get(), temporary.c_str(), 0);
      return error;
    }
    return 0;
  }
  return EEXIST;
}

BaseFolder::NewFile::~NewFile() {
  // commit clears the name after its rename, so only a file that was not committed is removed.
  if (!temporaryName_.empty()) ::unlinkat(folder_.get(), temporaryName_.c_str(), 0);
}

int BaseFolder::NewFile::write(std::string_view data) const {
  while (!data.empty()) {
    // The system may take fewer bytes than offered; the rest goes out in the next round.
    const ssize_t written = ::write(file_.get(), data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int BaseFolder::NewFile::commit(const timespec times[2]) {
  // Set after the last write, which would otherwise move the modification time, and while the
  // descriptor is still open.
  if (::futimens(file_.get(), times) != 0) return errno;
  file_.reset();
  // On failure the temporary name stays set, so the destructor still removes the file.
  if (::renameat(folder_.get(), temporaryName_.c_str(), folder_.get(), name_.c_str()) != 0) return errno;
  temporaryName_.clear();
  return 0;
}

}  // namespace launcher
