// Installing a VM pack for an installer built without a VM: check the URL,
// fetch the pack into the installer's jvmspecs folder, check its MD5, unpack
// it into a new generation of the installer's resource/jre folder, switch
// that folder to it (runtime_folder.h) and describe the java found there.
// Only a pack that passed every check is ever started.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "launcher/jvm/jvm.h"
#include "launcher/provision/build_options.h"

namespace launcher {

struct PackInstallation {
  // The current directory when the launcher started; the installer's files
  // lie below it, in Windows or Windows_Pure_64_Bit.
  std::wstring startDirectory;
  // A pack over plain HTTP or FTP without a checksum is accepted.
  bool allowUnchecked = false;
  bool silent = false;
  // The largest pack fetched; what it may unpack to is twice that, and at
  // least kDefaultMaxUnpackedBytes.
  std::uint64_t maxPackBytes = kDefaultMaxPackBytes;
};

// <start>/Windows/jvmspecs when that folder exists, else
// <start>/Windows_Pure_64_Bit/jvmspecs when that one does; nothing otherwise.
std::optional<std::wstring> packDownloadFolder(const std::wstring& startDirectory);

// <start>/Windows/resource/jre/ when <start>/Windows exists, else the same
// below Windows_Pure_64_Bit when that exists; nothing otherwise.
std::optional<std::wstring> extractionTarget(const std::wstring& startDirectory);

// <target>bin/java when the folder <target>bin exists, else
// <target>jre/bin/java when <target>jre/bin does; else empty.
std::wstring unpackedJavaPath(const std::wstring& target);

// The VM of the pack at `source`, with `settings`; nothing when the pack is
// refused, cannot be fetched, fails its checksum, cannot be unpacked, or its
// runtime's java is not an executable file (each said on the console unless
// silent). One launcher at a time provisions an installation (the others
// wait), and it first removes what a provisioning that failed or was killed
// left behind, and the runtimes no process runs from any more.
std::unique_ptr<JVM> installVmPack(const VmPackSource& source, const PackInstallation& installation,
                                   const LaunchSettings& settings);

}  // namespace launcher
