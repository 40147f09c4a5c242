// What the launcher learns of one file of the application's class path for
// its class data archive: whether it is there, a file or a folder, which file
// it is, and, for a jar, its manifest (META-INF/MANIFEST.MF), which the VM
// reads for the jars it names. The manifest is read with minizip, loaded on
// first use: only starts with class data sharing read manifests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "launcher/jvm/jar_manifest.h"

namespace launcher {

// The largest manifest read; a jar with a larger one (the manifests of signed
// jars list a digest per entry, and run to a few megabytes) has no archive.
inline constexpr std::uint64_t kMaxManifestBytes = std::uint64_t{64} << 20;

// The file at `path` (links followed). A file that is no zip archive, or
// holds no manifest or one that cannot be read whole, has no manifest, as
// for the VM. Nothing, with *error, when the manifest cannot be looked for
// (minizip cannot be loaded) or is larger than kMaxManifestBytes: what the VM
// reads is then unknown. A FIFO or device is never opened.
std::optional<ClassPathFile> examineClassPathFile(const std::string& path, std::string* error);

}  // namespace launcher
