/*
 * Turns the URL of a VM pack into a JVM that can be launched. The checks on the URL come first,
 * before anything is locked, deleted or fetched. Then, under a lock held until installVmPack
 * returns, leftovers are cleared, the pack is downloaded, compared with its checksum if it has
 * one, and unpacked into a fresh generation folder. The runtime folder is switched to that
 * generation only after its java has passed the checks, so a failure before that point does not
 * replace the runtime already there.
 */
#include "launcher/provision/vm_pack_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "launcher/provision/file_md5.h"
#include "launcher/provision/provision_console.h"
#include "launcher/provision/provisioning_lock.h"
#include "launcher/provision/runtime_folder.h"
#include "launcher/provision/vm_pack_download.h"
#include "launcher/provision/vm_pack_extract.h"
#include "launcher/provision/vm_pack_url.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace launcher {
namespace {

bool isFolder(const std::wstring& path) {
  const FilePath file(path);
  return file.exists() && file.isDirectory();
}

// A pack that nothing proves genuine (no checksum, and no server identity
// either) would be code run unchecked; it is taken only when the build
// properties say so explicitly. The line goes to standard error whatever the
// silent mode: it explains the message 101 that follows.
bool refusesUncheckedPack(const VmPackSource& source, const PackInstallation& installation) {
  // One of the three is enough: an http: URL with a checksum passes, and so does an https: URL
  // without one.
  if (source.checksumApplies || isAuthenticatedTransport(source.url) || installation.allowUnchecked) return false;
  std::fputs(
      "\nThe VM pack is refused: it would be fetched over an unencrypted connection (HTTP or FTP) without an MD5 "
      "checksum to check it against. Give its checksum in the build properties, fetch it over HTTPS, or set "
      "build.without.vm.allow.unchecked.download=true to accept it unchecked.\n",
      stderr);
  return true;
}

// Why the runtime's `java` cannot be started; empty when it is an executable
// regular file (or a link inside the runtime to one).
std::string javaProblem(const std::wstring& java) {
  if (java.empty()) return "it holds neither bin/java nor jre/bin/java";
  const std::string path = platform::toUtf8(java);
  struct stat status {};
  // stat follows links, so a link is judged by the file it leads to, and a dangling one is
  // reported with the system's error text.
  if (::stat(path.c_str(), &status) != 0) return path + ": " + std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return path + " is not a regular file";
  if (::access(path.c_str(), X_OK) != 0) return path + " has no execute permission";
  return {};
}

}  // namespace

std::optional<std::wstring> packDownloadFolder(const std::wstring& startDirectory) {
  for (const wchar_t* folder : {L"/Windows/jvmspecs", L"/Windows_Pure_64_Bit/jvmspecs"})
    if (isFolder(startDirectory + folder)) return startDirectory + folder;
  return std::nullopt;
}

// Only the platform folder is tested, not its jvmspecs or resource, so this choice is made
// independently of packDownloadFolder.
std::optional<std::wstring> extractionTarget(const std::wstring& startDirectory) {
  for (const wchar_t* folder : {L"/Windows", L"/Windows_Pure_64_Bit"})
    if (isFolder(startDirectory + folder)) return startDirectory + folder + L"/resource/jre/";
  return std::nullopt;
}

// `target` must end in a slash, because the names are appended directly. Only the folder is
// tested, so the returned path may name a java that does not exist; javaProblem finds that out.
std::wstring unpackedJavaPath(const std::wstring& target) {
  if (isFolder(target + L"bin")) return target + L"bin/java" + platform::kExeSuffix;
  if (isFolder(target + L"jre/bin")) return target + L"jre/bin/java" + platform::kExeSuffix;
  return {};
}

std::unique_ptr<JVM> installVmPack(const VmPackSource& source, const PackInstallation& installation,
                                   const LaunchSettings& settings) {
  const ProvisionConsole console(installation.silent);
  if (!isVmPackUrl(source.url)) {
    console.say(L"\nThe file specified is not a valid VM pack\n");
    return nullptr;
  }
  if (refusesUncheckedPack(source, installation)) return nullptr;

  const std::optional<std::wstring> folder = packDownloadFolder(installation.startDirectory);
  if (!folder) {
    console.say(L"\nNo folder to save the VM pack in: neither " + installation.startDirectory +
                L"/Windows/jvmspecs nor " + installation.startDirectory + L"/Windows_Pure_64_Bit/jvmspecs exists\n");
    return nullptr;
  }
  // The name has no slash, being the part after the last one, and is not empty, since the URL ends
  // in ".vm". The pack therefore lands directly in the download folder.
  const std::wstring pack = *folder + platform::kDirSeparator + vmPackFileName(source.url);
  // The download folder exists, so one of the two targets' parents does.
  const std::wstring target = extractionTarget(installation.startDirectory).value_or(L"");
  std::string error;
  // The lock has to come before the cleanup: without it, this launcher could delete the partial
  // pack or intermediate folder another one is still working with.
  const std::optional<ProvisioningLock> lock = ProvisioningLock::take(*folder, console, &error);
  if (!lock) {
    console.say("\nCould not lock the folder of the VM pack: " + error + "\n");
    return nullptr;
  }
  removeProvisioningLeftovers(*folder);
  const RuntimeFolder runtime(platform::toUtf8(target));
  if (!target.empty()) runtime.removeUnused();

  DownloadLimits downloadLimits;
  downloadLimits.maxBytes = installation.maxPackBytes;
  if (!downloadVmPack(source.url, pack, console, downloadLimits)) return nullptr;

  if (source.checksumApplies) {
    console.say(L"\nVerifying the downloaded JVM with MD5 checksum specified\n");
    const std::optional<std::string> checksum = computeFileMd5(platform::toUtf8(pack));
    // The texts are compared exactly, so letter case in the given checksum matters. A pack that
    // cannot be read counts as a mismatch.
    if (!checksum || platform::toWide(*checksum) != source.checksum) {
      console.say(L"Warning!! MD5 checksum verification for downloaded JVM failed. Installer exiting...");
      // This return skips the unlink at the end, so the rejected pack stays on disk until the next
      // provisioning clears it.
      return nullptr;
    }
    console.say(L"MD5 checksum verification for downloaded JVM passed");
  }

  console.say(L"\nExtracting VM Pack. Please wait!!!\n");
  ArchiveLimits archiveLimits;
  archiveLimits.maxTotalBytes = std::max(kDefaultMaxUnpackedBytes, 2 * installation.maxPackBytes);
  std::unique_ptr<JVM> vm;
  // A fresh generation beside the runtime folder, which the runtime folder
  // is switched to once it is whole (runtime_folder.h).
  const std::string generationFolder = target.empty() ? "" : runtime.newGeneration();
  // Without a target this is just "/". The target.empty() test in the next statement then keeps it
  // from being unpacked into, and from reaching the removeTree below.
  const std::wstring generation = platform::toWide(generationFolder) + L"/";
  bool extracted = !target.empty() && extractVmPack(pack, generation, console, archiveLimits);
  if (extracted) {
    std::string error;
    // java is checked in the new generation, before the switch; checking afterwards would already
    // have replaced a working runtime with a broken one.
    if (const std::string problem = javaProblem(unpackedJavaPath(generation)); !problem.empty()) {
      console.say("\nThe runtime in the VM pack cannot be started: " + problem + "\n");
      extracted = false;
    } else if (!runtime.switchTo(generationFolder, &error)) {
      console.say("\nThe runtime in the VM pack cannot be put in place: " + error + "\n");
      extracted = false;
    }
    // extractVmPack clears its own target when it fails, so only a failure after it leaves a
    // generation to remove here.
    if (!extracted) removeTree(generation);
  }
  if (extracted) {
    console.say(L"\nExtracted the JVM pack successfully!!\n");
    // The path is built from the runtime folder and not from the generation, as the switch has
    // made the new runtime reachable there.
    vm = jvmForExecutable(FilePath(unpackedJavaPath(target)), settings);
    // The switch can leave the previous runtime without a user, so a second pass is made after it.
    runtime.removeUnused();
  }
  // Success and failure both go on to the unlink below, so the pack is removed either way; `vm` is
  // still null after a failure.
  if (!extracted) {
    console.say(L"\nCould not extract the downloaded VM pack. Installer exiting...");
  }
  ::unlink(platform::toUtf8(pack).c_str());
  return vm;
}

}  // namespace launcher
