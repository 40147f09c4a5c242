#include "launcher/provision/runtime_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "launcher/provision/vm_pack_extract.h"
#include "platform/strings.h"
#include "platform/unique_fd.h"

namespace launcher {
namespace {

// The link is made at this name beside the runtime folder, then renamed
// over it.
constexpr std::string_view kTemporarySuffix = ".link";

std::string systemText(int error) {
  return std::strerror(error);
}

// The names in `folder`; empty when it cannot be read.
std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

std::string realPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// The whole of a small file that cannot block (a /proc file); empty when it
// cannot be read.
std::string readProcFile(const std::string& path) {
  const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string text;
  if (!fd.valid()) return text;
  char buffer[16384];
  for (;;) {
    const ssize_t read = ::read(fd.get(), buffer, sizeof buffer);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    text.append(buffer, static_cast<std::size_t>(read));
  }
  return text;
}

// Which of `folders` (real paths) a process this user can see maps a file
// from.
std::set<std::string> foldersInUse(const std::set<std::string>& folders) {
  std::set<std::string> used;
  for (const std::string& name : folderNames("/proc")) {
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string maps = readProcFile("/proc/" + name + "/maps");
    for (const std::string& folder : folders)
      if (!used.contains(folder) && mapsFileBelow(maps, folder)) used.insert(folder);
    if (used.size() == folders.size()) break;
  }
  return used;
}

}  // namespace

std::optional<unsigned> runtimeGeneration(std::string_view runtimeName, std::string_view name) {
  if (!name.starts_with(runtimeName) || name.size() <= runtimeName.size() + 1 || name[runtimeName.size()] != '.')
    return std::nullopt;
  const std::string_view digits = name.substr(runtimeName.size() + 1);
  if (digits.size() > 9 || digits[0] == '0') return std::nullopt;
  unsigned number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return number;
}

bool mapsFileBelow(std::string_view maps, std::string_view folder) {
  while (!maps.empty()) {
    const std::size_t end = maps.find('\n');
    std::string_view line = maps.substr(0, end);
    maps = end == std::string_view::npos ? std::string_view() : maps.substr(end + 1);
    // address, permissions, offset, device and inode, then the path.
    for (int field = 0; field < 5 && !line.empty(); ++field) {
      const std::size_t blank = line.find(' ');
      line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    if (line.size() > folder.size() && line.starts_with(folder) && line[folder.size()] == '/') return true;
  }
  return false;
}

RuntimeFolder::RuntimeFolder(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  const std::size_t slash = path_.rfind('/');
  parent_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::vector<std::pair<unsigned, std::string>> RuntimeFolder::generations() const {
  std::vector<std::pair<unsigned, std::string>> found;
  for (const std::string& name : folderNames(parent_))
    if (const std::optional<unsigned> number = runtimeGeneration(name_, name)) found.emplace_back(*number, name);
  return found;
}

std::string RuntimeFolder::temporaryLink() const {
  return path_ + std::string(kTemporarySuffix);
}

std::string RuntimeFolder::newGeneration() const {
  unsigned highest = 0;
  for (const auto& [number, name] : generations()) highest = std::max(highest, number);
  return parent_ + "/" + name_ + "." + std::to_string(highest + 1);
}

bool RuntimeFolder::switchTo(const std::string& generation, std::string* error) const {
  const std::string temporary = temporaryLink();
  struct stat status {};
  // Whatever is left at the temporary name is kept as a generation, which
  // removeUnused takes care of: it may be a runtime a Java still runs from.
  if (::lstat(temporary.c_str(), &status) == 0) {
    if (S_ISLNK(status.st_mode)) {
      ::unlink(temporary.c_str());
    } else {
      ::rename(temporary.c_str(), newGeneration().c_str());
    }
  }
  // Relative, so that the installation can be moved as a whole.
  const std::string target = generation.substr(generation.rfind('/') + 1);
  if (::symlink(target.c_str(), temporary.c_str()) != 0) {
    *error = "cannot make the link " + temporary + ": " + systemText(errno);
    return false;
  }
  const bool realFolder = ::lstat(path_.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  if (!realFolder) {
    if (::rename(temporary.c_str(), path_.c_str()) == 0) return true;
    *error = "cannot move the link " + temporary + " to " + path_ + ": " + systemText(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  // A real folder: exchanged for the link in one step where the file system
  // can, then kept as a generation.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path_.c_str(), RENAME_EXCHANGE) == 0) {
    ::rename(temporary.c_str(), newGeneration().c_str());
    return true;
  }
  const std::string retired = newGeneration();
  if (::rename(path_.c_str(), retired.c_str()) != 0) {
    *error = "cannot move " + path_ + " aside to " + retired + ": " + systemText(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path_.c_str()) != 0) {
    *error = "cannot move the link " + temporary + " to " + path_ + ": " + systemText(errno);
    ::rename(retired.c_str(), path_.c_str());
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

void RuntimeFolder::removeUnused() const {
  const std::string current = realPath(path_);
  // Each candidate by its real path, the name /proc/<pid>/maps gives its files.
  std::map<std::string, std::string> candidates;
  for (const auto& [number, name] : generations()) {
    const std::string path = parent_ + "/" + name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) continue;
    const std::string real = S_ISDIR(status.st_mode) ? realPath(path) : std::string();
    if (!real.empty() && real == current) continue;
    candidates.emplace(real.empty() ? path : real, path);
  }
  const std::string temporary = temporaryLink();
  struct stat status {};
  if (::lstat(temporary.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      candidates.emplace(realPath(temporary), temporary);
    } else {
      ::unlink(temporary.c_str());
    }
  }
  if (candidates.empty()) return;
  std::set<std::string> folders;
  for (const auto& [real, path] : candidates) folders.insert(real);
  const std::set<std::string> used = foldersInUse(folders);
  for (const auto& [real, path] : candidates)
    if (!used.contains(real)) removeTree(platform::toWide(path));
}

}  // namespace launcher
