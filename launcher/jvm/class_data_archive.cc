#include "launcher/jvm/class_data_archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "launcher/environment.h"
#include "launcher/jvm/class_path_file.h"
#include "launcher/jvm/jar_manifest.h"
#include "launcher/jvm/jvm.h"
#include "launcher/launch_settings.h"
#include "launcher/tokenizer.h"
#include "launcher/trace.h"
#include "platform/strings.h"
#include "platform/unique_fd.h"

namespace launcher {

namespace {

constexpr std::wstring_view kFolderName = L"class-data";
constexpr std::wstring_view kCacheFolder = L"/quickmast/class-data";

// The free space a folder must have before the VM is asked to write an
// archive there. A VM that cannot write the whole archive at the program's
// exit ends with an error and exit code 1 instead of the program's own; the
// largest archives seen are some tens of megabytes.
constexpr std::uint64_t kMinimumFreeBytes = std::uint64_t{256} << 20;

void note(const std::wstring& text) {
  if (trace::on()) trace::event("class data", text);
}

std::string hostPath(const std::wstring& path) {
  return platform::toUtf8(path);
}

std::wstring systemError(int error) {
  return platform::toWide(std::strerror(error));
}

std::optional<struct stat> linkStatus(const std::wstring& path) {
  struct stat status {};
  if (::lstat(hostPath(path).c_str(), &status) != 0) return std::nullopt;
  return status;
}

// Owned by this user or root, and changed by nobody else.
bool ownedSafely(const struct stat& status) {
  return (status.st_uid == ::geteuid() || status.st_uid == 0) &&
         (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::wstring ownerAndMode(const struct stat& status) {
  wchar_t mode[8];
  std::swprintf(mode, 8, L"%04o", static_cast<unsigned>(status.st_mode & 07777));
  return L"owner uid " + std::to_wstring(status.st_uid) + L", mode " + mode;
}

// "size mtime" of what `path` names (links followed), "-" when nothing: the
// VM tells its own files and the class path's jar files apart the same way.
std::wstring fileStamp(const std::wstring& path) {
  struct stat status {};
  if (::stat(hostPath(path).c_str(), &status) != 0) return L"-";
  return std::to_wstring(status.st_size) + L" " + std::to_wstring(status.st_mtim.tv_sec) + L"." +
         std::to_wstring(status.st_mtim.tv_nsec);
}

// The names in `folder`, sorted; empty when it cannot be read.
std::vector<std::wstring> folderNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  DIR* dir = ::opendir(hostPath(folder).c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(platform::toWide(name));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the folder holds anything; a folder that cannot be read counts as
// one that does.
bool folderHoldsAnything(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return true;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// What the application's class path holds, as the archive depends on it.
struct ClassPathFacts {
  std::wstring refusal;
  Fingerprint content;
};

// Adds to `facts` the files the manifests of the class path's jar files
// `jars` name, as the VM adds them to the archive's class path: when one of
// them changes, or one that was missing appears, the archive is of no use to
// the VM any more, so it belongs in the key.
void addFilesNamedByManifests(const std::vector<std::string>& jars, ClassPathFacts& facts) {
  std::string error;
  const auto lookup = [&](const std::string& path) {
    std::optional<ClassPathFile> file = error.empty() ? examineClassPathFile(path, &error) : std::nullopt;
    return file.value_or(ClassPathFile{});
  };
  const std::optional<std::vector<ManifestNamedFile>> named = filesNamedByManifests(jars, lookup);
  if (!error.empty()) {
    facts.refusal = platform::toWide(error);
    return;
  }
  if (!named) {
    facts.refusal = L"the manifests of the class path's jar files name more than " +
                    std::to_wstring(kMaxManifestNamedFiles) + L" files";
    return;
  }
  for (const ManifestNamedFile& file : *named) {
    const std::wstring path = platform::toWide(file.path);
    // The VM takes an archive made with a folder on its class path only while
    // the folder stays empty (a VM from 25 on checks it at every start).
    if (file.kind == ClassPathFile::Kind::kFolder && folderHoldsAnything(file.path)) {
      facts.refusal = L"the class path holds the folder " + trace::quoted(path) + L", named by the manifest of " +
                      trace::quoted(platform::toWide(file.namedBy)) +
                      L"; the VM archives classes from jar files only";
      return;
    }
    facts.content.add(L"named by a manifest").add(path).add(fileStamp(path));
  }
}

ClassPathFacts classPathFacts(const LaunchSettings& settings) {
  ClassPathFacts facts;
  // The class path's files as the VM gets them, a "folder/*" entry expanded.
  std::vector<std::string> jars;
  for (const std::wstring& entry : settings.classPath) {
    facts.content.add(entry);
    // A "folder/*" entry stands for the jar files in the folder.
    if (entry.ends_with(L"/*")) {
      const std::wstring folder = entry.substr(0, entry.size() - 1);
      for (const std::wstring& name : folderNames(folder)) {
        if (platform::asciiLower(name).ends_with(L".jar")) {
          facts.content.add(name).add(fileStamp(folder + name));
          jars.push_back(hostPath(folder + name));
        }
      }
      continue;
    }
    struct stat status {};
    if (::stat(hostPath(entry).c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      facts.refusal = L"the class path holds the folder " + trace::quoted(entry) +
                      L"; the VM archives classes from jar files only";
      return facts;
    }
    facts.content.add(fileStamp(entry));
    jars.push_back(hostPath(entry));
  }
  addFilesNamedByManifests(jars, facts);
  return facts;
}

// The VM's default archives, which an application's archive builds on: one
// for heaps small enough for compressed object pointers, one for larger ones.
// Without them the VM cannot make an archive, and ends at its start.
std::vector<std::wstring> baseArchives(const std::wstring& home) {
  return {home + L"/lib/server/classes.jsa", home + L"/lib/server/classes_nocoops.jsa"};
}

// The options that decide how the VM runs, wherever they come from.
std::wstring vmOptionsText(const LaunchSettings& settings, const Environment& environment) {
  return settings.additionalOptions + L" " + environment.get(L"JAVA_TOOL_OPTIONS") + L" " +
         environment.get(L"JDK_JAVA_OPTIONS");
}

// The VM as it will run: its files and its options. Logging options change
// nothing the VM maps, so they are left out.
std::uint32_t vmFingerprint(const JVM& jvm, const LaunchSettings& settings,
                            const std::wstring& options) {
  Fingerprint vm;
  vm.add(fileStamp(jvm.executablePath().path()));
  for (const wchar_t* file : {L"/release", L"/lib/modules", L"/lib/server/libjvm.so"})
    vm.add(fileStamp(jvm.home + file));
  for (const std::wstring& base : baseArchives(jvm.home)) vm.add(fileStamp(base));
  vm.add(static_cast<std::uint64_t>(settings.initialHeap))
      .add(static_cast<std::uint64_t>(settings.maximumHeap));
  const Tokenizer tokens(options, L" \t");
  for (const std::wstring& token : tokens.tokens())
    if (!token.starts_with(L"-Xlog")) vm.add(token);
  return vm.shortValue();
}

std::uint64_t freeBytes(const std::wstring& folder) {
  struct statvfs info {};
  if (::statvfs(hostPath(folder).c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// One folder the archives may live in.
struct ArchiveFolder {
  std::wstring path;
  // Whether the launcher creates the folders above it as well (the cache).
  bool makeParents = false;

  // A folder of this user or root that nobody else can change; nothing when
  // it is missing, a link or open to others (said why in `why`).
  std::optional<struct stat> trustedStatus(std::wstring* why) const {
    const std::optional<struct stat> status = linkStatus(path);
    if (!status) {
      *why = trace::quoted(path) + L" does not exist";
    } else if (!S_ISDIR(status->st_mode)) {
      *why = trace::quoted(path) + L" is not a folder";
    } else if (!ownedSafely(*status)) {
      *why = trace::quoted(path) + L" could be changed by other users (" + ownerAndMode(*status) +
             L")";
    } else {
      return status;
    }
    return std::nullopt;
  }

  // Whether this user can write archives here, creating the folder when it is
  // missing; why not in `why`.
  bool writable(std::wstring* why) const {
    if (!linkStatus(path)) {
      if (const int error = create()) {
        *why = trace::quoted(path) + L" cannot be made (" + systemError(error) + L")";
        return false;
      }
    }
    const std::optional<struct stat> status = trustedStatus(why);
    if (!status) return false;
    if (status->st_uid != ::geteuid() || ::access(hostPath(path).c_str(), W_OK | X_OK) != 0) {
      *why = trace::quoted(path) + L" cannot be written by this user";
      return false;
    }
    if (freeBytes(path) < kMinimumFreeBytes) {
      *why = trace::quoted(path) + L" has less than " + std::to_wstring(kMinimumFreeBytes >> 20) +
             L" MiB free";
      return false;
    }
    return true;
  }

  // The folder, and for the cache the folders above it, which are this
  // user's own; the errno value when the folder cannot be made.
  int create() const {
    if (makeParents)
      for (size_t slash = path.find(L'/', 1); slash != std::wstring::npos;
           slash = path.find(L'/', slash + 1))
        ::mkdir(hostPath(path.substr(0, slash)).c_str(), 0700);
    if (::mkdir(hostPath(path).c_str(), makeParents ? 0700 : 0755) == 0 || errno == EEXIST)
      return 0;
    return errno;
  }
};

// Beside the launcher properties file, then the user's cache.
std::vector<ArchiveFolder> archiveFolders(const FilePath& propertiesFile,
                                          const Environment& environment) {
  std::vector<ArchiveFolder> folders = {
      {propertiesFile.parent(L".") + L"/" + std::wstring(kFolderName), false}};
  std::wstring cache = environment.get(L"XDG_CACHE_HOME");
  if (cache.empty() || cache[0] != L'/') {
    const std::wstring home = environment.get(L"HOME");
    cache = !home.empty() && home[0] == L'/' ? home + L"/.cache" : L"";
  }
  if (!cache.empty())
    folders.push_back({FilePath(cache + std::wstring(kCacheFolder)).path(), true});
  return folders;
}

bool processGone(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes, from a folder this user can write, what can never serve again:
// archives of the same application, VM path and class path made by another
// VM or for other jar files, and files that launchers which no longer run
// left half written.
void removeStaleFiles(const std::wstring& folder, const ArchiveName& name) {
  const std::wstring archiveFile = name.fileName();
  for (const std::wstring& file : folderNames(folder)) {
    const std::wstring path = folder + L"/" + file;
    if (const std::optional<long> pid = archivePartPid(archiveFile, file)) {
      if (*pid != ::getpid() && processGone(*pid)) ::unlink(hostPath(path).c_str());
      continue;
    }
    const std::optional<ArchiveName> other = ArchiveName::parse(file);
    if (!other || other->application != name.application || other->place != name.place ||
        file == archiveFile)
      continue;
    note(trace::quoted(path) +
         (other->vm != name.vm ? L" was made by another VM or with other VM options"
                               : L" was made for other contents of the class path") +
         L"; removed");
    ::unlink(hostPath(path).c_str());
  }
}

// The archive at `path` when it is a file of this user or root that nobody
// else can change. One that others could change is removed when `writable`.
bool usableArchive(const std::wstring& path, bool writable) {
  const std::optional<struct stat> status = linkStatus(path);
  if (!status) return false;
  if (S_ISREG(status->st_mode) && ownedSafely(*status)) return true;
  note(trace::quoted(path) + L" is not a file only its owner can change (" + ownerAndMode(*status) +
       L"); " + (writable ? L"removed" : L"not used"));
  if (writable) ::unlink(hostPath(path).c_str());
  return false;
}

}  // namespace

ClassDataArchive ClassDataArchive::prepare(const JVM& jvm, const LaunchSettings& settings,
                                           const FilePath& propertiesFile,
                                           const Environment& environment) {
  ClassDataArchive archive;
  if (!settings.classDataSharing) return archive;
  auto refuse = [&](const std::wstring& why) {
    note(L"not used: " + why);
    return archive;
  };
  if (std::wstring why = classDataVersionRefusal(jvm.version); !why.empty()) return refuse(why);
  const std::wstring options = vmOptionsText(settings, environment);
  if (std::wstring why = classDataOptionsRefusal(options); !why.empty()) return refuse(why);
  for (const std::wstring& base : baseArchives(jvm.home)) {
    struct stat status {};
    if (::stat(hostPath(base).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
      return refuse(L"the VM has no default class data archive " + trace::quoted(base) +
                    L", which an application's archive builds on");
  }
  const ClassPathFacts classPath = classPathFacts(settings);
  if (!classPath.refusal.empty()) return refuse(classPath.refusal);

  Fingerprint place;
  place.add(propertiesFile.path()).add(jvm.executablePath().path());
  for (const std::wstring& entry : settings.classPath) place.add(entry);
  const ArchiveName name{archiveApplicationName(propertiesFile.name()), place.value(),
                         vmFingerprint(jvm, settings, options), classPath.content.shortValue()};

  const std::vector<ArchiveFolder> folders = archiveFolders(propertiesFile, environment);
  // An archive already made, beside the properties file first.
  for (const ArchiveFolder& folder : folders) {
    std::wstring why;
    if (!folder.trustedStatus(&why)) continue;
    const bool writable = folder.writable(&why);
    if (writable) removeStaleFiles(folder.path, name);
    const std::wstring path = folder.path + L"/" + name.fileName();
    if (!usableArchive(path, writable) || !archivePathRefusal(path).empty()) continue;
    // With room to write, a VM that cannot use the archive makes it again.
    const ArchiveUse use = writable ? ArchiveUse::kUse : ArchiveUse::kUseOnly;
    archive.options_ = classDataOptions(jvm.version, use, path);
    note(L"using " + trace::quoted(path));
    return archive;
  }
  // None: the first folder this user can write gets one.
  for (const ArchiveFolder& folder : folders) {
    std::wstring why;
    if (!folder.writable(&why)) {
      note(why + L"; the archive is not made there");
      continue;
    }
    const std::wstring path = folder.path + L"/" + name.fileName();
    const std::wstring part = folder.path + L"/" + archivePartName(name.fileName(), ::getpid());
    if (std::wstring pathWhy = archivePathRefusal(part); !pathWhy.empty()) {
      note(pathWhy);
      continue;
    }
    removeStaleFiles(folder.path, name);
    archive.options_ = classDataOptions(jvm.version, ArchiveUse::kMake, part);
    archive.partPath_ = part;
    archive.archivePath_ = path;
    note(L"making " + trace::quoted(path) + L": the VM writes it to " + trace::quoted(part) +
         L" at the program's exit");
    return archive;
  }
  return refuse(L"no folder for the archive can be written");
}

void ClassDataArchive::finish() {
  if (partPath_.empty()) return;
  const std::string part = hostPath(partPath_);
  platform::UniqueFd file(::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) {
    note(L"the VM wrote no archive (" + systemError(errno) + L")");
    return;
  }
  struct stat status {};
  char head[4] = {};
  const bool whole =
      ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_uid == ::geteuid() &&
      ::pread(file.get(), head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
      startsAsDynamicArchive(std::string_view(head, sizeof head));
  // Written whole, made unchangeable by others and on the disk before it is
  // renamed, so that no start ever maps less than a whole archive.
  if (!whole || ::fchmod(file.get(), 0444) != 0 || ::fsync(file.get()) != 0 ||
      ::rename(part.c_str(), hostPath(archivePath_).c_str()) != 0) {
    note(L"the VM left no whole archive in " + trace::quoted(partPath_) + L"; removed");
    ::unlink(part.c_str());
    return;
  }
  note(L"made " + trace::quoted(archivePath_) + L" (" + std::to_wstring(status.st_size) +
       L" bytes)");
  partPath_.clear();
}

}  // namespace launcher
