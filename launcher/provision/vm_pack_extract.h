// Unpacking a VM pack in two stages: the pack (a zip holding "vm.zip" and
// "vm.properties") into the folder "downloadIntermediary" beside it, then
// vm.zip, which holds the Java runtime, into the target folder.
#pragma once

#include <string>

#include "launcher/provision/pack_archive.h"
#include "launcher/provision/provision_console.h"

namespace launcher {

// The folder beside the pack that its outer stage is unpacked into.
std::wstring intermediateFolder(const std::wstring& packPath);

// Unpacks `packPath` into `target` (created one level deep when missing).
// False when the pack or its vm.zip cannot be read, vm.zip is missing, a
// stage would unpack more than the free space of its file system, or any
// entry of either stage cannot be unpacked (the reason is printed, unless
// silent). On success vm.zip, vm.properties and the then empty intermediate
// folder are removed. After a failure nothing that was unpacked stays: the
// intermediate folder goes, and so does the target once its stage began.
bool extractVmPack(const std::wstring& packPath, const std::wstring& target, const ProvisionConsole& console,
                   const ArchiveLimits& limits = {});

// Removes what an earlier provisioning that failed or was killed left in
// the pack's folder `packFolder`: packs ("*.vm", which a provisioning removes
// once it has unpacked them or failed to, and keeps only when their checksum
// did not match), partial packs ("*.vm.part") and the intermediate folder.
// Only to be called by the one launcher provisioning the installation.
void removeProvisioningLeftovers(const std::wstring& packFolder);

// Removes `path` with everything below it; a symbolic link is removed
// itself, never followed.
void removeTree(const std::wstring& path);

}  // namespace launcher
