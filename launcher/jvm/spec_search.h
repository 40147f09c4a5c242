// The search that JVM specification files drive: each file's platform hints
// (registry values naming VM folders, with "*" wildcards over subkeys) and
// path hints (folders relative to the installer's location, or tried on every
// fixed drive) give candidate executables; a candidate that exists and whose
// Verify run confirms the file's properties is accepted. The platform
// selector then picks among the 32-bit and the 64-bit accepted VMs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/jvm/jvm.h"
#include "launcher/jvm/jvm_spec.h"

namespace launcher {

// The platform hints with every hint that holds "*" replaced by its expansion
// over the registry (at its last "*"); a hint nothing matches stays as it is.
std::vector<std::wstring> expandPlatformHints(const std::vector<std::wstring>& hints);

// The folder a path hint with u = (number of ".") / 2 >= 1 names, from the
// installer's path held in the location file: that path cut at its last
// separator u + 1 times, then the hint from its last separator on ("\" and
// "/" both separate). When the cuts run out of separators the text is taken
// as it then is; a hint without separator adds nothing; a location without
// separator is taken unchanged. ..\..\jre with D:\a\b\setup.exe gives D:\jre.
std::wstring installerRelativeFolder(std::wstring_view installerLocation, std::wstring_view hint);

// The number of ".." steps a path hint climbs (u above); 0 for a hint tried
// on the fixed drives.
std::size_t pathHintLevels(std::wstring_view hint);

// The pick among the accepted VMs by the platform selector: 0 the first
// 64-bit one, else the first 32-bit; 1 the first 32-bit, else the first
// 64-bit; 2 the first 64-bit only; 3 the first 32-bit only; others none.
// True for the 64-bit list, false for the 32-bit one, nothing for none.
std::optional<bool> pickBySelector(std::int64_t selector, bool have32, bool have64);

// Reads "jvmspecs/<name>" (relative to the current directory) for each name
// in turn and searches its hints with `settings`; the VM the selector picks,
// or nothing. Throws FileException when a file cannot be opened.
std::unique_ptr<JVM> findSpecifiedJvm(const std::vector<std::wstring>& specFileNames, std::int64_t selector,
                                      const LaunchSettings& settings);

}  // namespace launcher
