#include "launcher/provision/vm_pack_extract.h"

#include <unistd.h>

#include "launcher/file_path.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace launcher {
namespace {

// Every entry of the archive at `archivePath` below `base`. A runtime with a
// file missing must not be started, so one entry that cannot be unpacked
// fails the whole stage.
bool unpackAll(const std::string& archivePath, const std::string& base, const ProvisionConsole& console,
               const ArchiveLimits& limits) {
  std::string error;
  const std::unique_ptr<PackArchive> archive = PackArchive::open(archivePath, &error, limits);
  bool ok = archive && archive->setBaseFolder(base, &error);
  for (std::size_t i = 0; ok && i < archive->entryCount(); ++i) ok = archive->extract(i, &error);
  if (!ok) console.say("\nCould not unpack " + archivePath + ": " + error + "\n");
  return ok;
}

}  // namespace

std::wstring intermediateFolder(const std::wstring& packPath) {
  return FilePath(packPath).parent(L".") + platform::kDirSeparator + L"downloadIntermediary";
}

bool extractVmPack(const std::wstring& packPath, const std::wstring& target, const ProvisionConsole& console,
                   const ArchiveLimits& limits) {
  const std::string intermediate = platform::toUtf8(intermediateFolder(packPath));
  if (!unpackAll(platform::toUtf8(packPath), intermediate, console, limits)) return false;

  const std::string innerZip = intermediate + "/vm.zip";
  if (::access(innerZip.c_str(), F_OK) != 0) {
    console.say("\nThe VM pack holds no vm.zip\n");
    return false;
  }
  if (!unpackAll(innerZip, platform::toUtf8(target), console, limits)) return false;

  ::unlink(innerZip.c_str());
  ::unlink((intermediate + "/vm.properties").c_str());
  ::rmdir(intermediate.c_str());
  return true;
}

}  // namespace launcher
