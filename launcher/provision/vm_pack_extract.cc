#include "launcher/provision/vm_pack_extract.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "launcher/file_path.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace launcher {
namespace {

// Launchers that unpacked a runtime in place marked it with this file while
// they wrote it.
constexpr char kFormerIncompleteMarker[] = ".runtime-incomplete";

// The archive's declared size, with a block for each entry's last partial
// block, against what the file system of `base` has free for this user.
// Empty when it fits or the free space cannot be read.
std::string spaceShortage(const PackArchive& archive, const std::string& base) {
  struct statvfs system {};
  if (::statvfs(base.c_str(), &system) != 0) return {};
  const std::uint64_t free = static_cast<std::uint64_t>(system.f_bavail) * system.f_frsize;
  const std::uint64_t needed = archive.totalBytes() + archive.entryCount() * system.f_frsize;
  if (needed <= free) return {};
  return "it unpacks to " + std::to_string(archive.totalBytes()) + " bytes in " +
         std::to_string(archive.entryCount()) + " entries, more than the " + std::to_string(free) +
         " bytes free on the file system of " + base;
}

// Every entry of the archive at `archivePath` below `base`. A runtime with a
// file missing must not be started, so one entry that cannot be unpacked
// fails the whole stage.
bool unpackAll(const std::string& archivePath, const std::string& base, const ProvisionConsole& console,
               const ArchiveLimits& limits) {
  std::string error;
  const std::unique_ptr<PackArchive> archive = PackArchive::open(archivePath, &error, limits);
  bool ok = archive && archive->setBaseFolder(base, &error);
  if (ok) {
    error = spaceShortage(*archive, base);
    ok = error.empty();
  }
  for (std::size_t i = 0; ok && i < archive->entryCount(); ++i) ok = archive->extract(i, &error);
  if (!ok) console.say("\nCould not unpack " + archivePath + ": " + error + "\n");
  return ok;
}

}  // namespace

std::wstring intermediateFolder(const std::wstring& packPath) {
  return FilePath(packPath).parent(L".") + platform::kDirSeparator + L"downloadIntermediary";
}

void removeTree(const std::wstring& path) {
  // Without a trailing "/", which would make a link at the name followed.
  std::string name = platform::toUtf8(path);
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  std::error_code ignored;
  std::filesystem::remove_all(name, ignored);
}

void removeProvisioningLeftovers(const std::wstring& packFolder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(platform::toUtf8(packFolder), error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".vm.part") || name.ends_with(".vm") || name == kFormerIncompleteMarker)
      ::unlink(entry.path().c_str());
  }
  removeTree(packFolder + platform::kDirSeparator + L"downloadIntermediary");
}

bool extractVmPack(const std::wstring& packPath, const std::wstring& target, const ProvisionConsole& console,
                   const ArchiveLimits& limits) {
  const std::wstring intermediate = intermediateFolder(packPath);
  const std::string intermediateText = platform::toUtf8(intermediate);
  if (!unpackAll(platform::toUtf8(packPath), intermediateText, console, limits)) {
    removeTree(intermediate);
    return false;
  }

  const std::string innerZip = intermediateText + "/vm.zip";
  if (::access(innerZip.c_str(), F_OK) != 0) {
    console.say("\nThe VM pack holds no vm.zip\n");
    removeTree(intermediate);
    return false;
  }
  if (!unpackAll(innerZip, platform::toUtf8(target), console, limits)) {
    removeTree(target);
    removeTree(intermediate);
    return false;
  }

  ::unlink(innerZip.c_str());
  ::unlink((intermediateText + "/vm.properties").c_str());
  ::rmdir(intermediateText.c_str());
  return true;
}

}  // namespace launcher
