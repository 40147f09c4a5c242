// The fixed drives of this host, where path hints of JVM specification files
// are tried: the mount points of local block-device file systems, "/" first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// The mount points in a mounts table (the format of /proc/self/mounts, with
// its octal escapes): "/" first, then each mount point of a file system whose
// source is a device under /dev/, once, in table order.
std::vector<std::wstring> fixedDriveMounts(std::string_view mountsTable);

// fixedDriveMounts of this process's mounts table.
std::vector<std::wstring> fixedDrives();

}  // namespace launcher
