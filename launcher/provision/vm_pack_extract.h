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
// False when the pack or its vm.zip cannot be read, vm.zip is missing, or any
// entry of either stage cannot be unpacked (the reason is printed, unless
// silent). On success vm.zip, vm.properties and the then empty intermediate
// folder are removed; after a failure what was unpacked stays.
bool extractVmPack(const std::wstring& packPath, const std::wstring& target, const ProvisionConsole& console,
                   const ArchiveLimits& limits = {});

}  // namespace launcher
