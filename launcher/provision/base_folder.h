// Writing unpacked entries below one base folder and nowhere else. Every
// step from the base down is opened without following symbolic links, so a
// link already present at the target (planted or left over) is never
// followed; files are written under a fresh name and then renamed into
// place, so an existing file, hard link or symbolic link at the entry's name
// is replaced, never written through.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace launcher {

class BaseFolder {
 public:
  // The folder at `path`, created (one level) when missing. Nothing, with
  // *error set to the errno value, when it cannot be created or opened, or
  // is a symbolic link (ELOOP or ENOTDIR: the link is never followed).
  static std::optional<BaseFolder> open(const std::string& path, int* error);

  // Creates the folders `steps` below the base, each missing one with
  // `permissions` (the last) or 0755 (those above it). The errno value on
  // failure (ELOOP or ENOTDIR when a step is a link or a file; EINVAL when a
  // step is not one plain name: empty, ".", "..", or holding "/" or a NUL),
  // else 0.
  int createFolders(const std::vector<std::string>& steps, std::uint32_t permissions) const;

  // A file being written at `steps` below the base; it appears under its
  // name only once commit() succeeds, and is removed if it never does.
  class NewFile {
   public:
    NewFile() = default;
    NewFile(NewFile&&) = default;
    NewFile& operator=(NewFile&&) = default;
    ~NewFile();

    int fd() const { return file_.get(); }
    // Writes all of `data`; the errno value on failure, else 0.
    int write(std::string_view data) const;
    // Sets the last access and last write times (seconds; UTIME_OMIT to keep
    // one), then renames the file into place. The errno value, else 0.
    int commit(const timespec times[2]);

   private:
    friend class BaseFolder;
    platform::UniqueFd folder_;
    platform::UniqueFd file_;
    std::string temporaryName_;
    std::string name_;
  };

  // Starts the file `steps` (at least one, each one plain name as above) with
  // `permissions`, creating the folders above it. The errno value on failure,
  // else 0.
  int createFile(const std::vector<std::string>& steps, std::uint32_t permissions, NewFile* file) const;

  // Makes `steps` (plain names as above) a symbolic link to `target`,
  // replacing what was at its name, creating the folders above it. The
  // target is taken as it is: the caller decides which targets are allowed.
  // The errno value on failure, else 0.
  int createLink(const std::vector<std::string>& steps, const std::string& target) const;

 private:
  explicit BaseFolder(platform::UniqueFd fd) : fd_(std::move(fd)) {}
  // The folder `count` steps down, created as needed; invalid (and *error)
  // when a step cannot be created or is not a real folder.
  // The folder above the last step, created as needed; invalid (and *error)
  // when the steps are not plain names or a folder cannot be made.
  platform::UniqueFd parentOf(const std::vector<std::string>& steps, int* error) const;
  platform::UniqueFd walk(const std::vector<std::string>& steps, std::size_t count, std::uint32_t lastPermissions,
                          int* error) const;

  platform::UniqueFd fd_;
};

}  // namespace launcher
