// What the version information of a VM executable says: its product version
// and the company that made it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "launcher/file_path.h"

namespace launcher {

// Fills the four 16-bit parts of the product version and returns true when
// the executable has one; false (parts untouched) otherwise. `source`, when
// given, is set to where the version came from (the version resource or the
// JDK's release file) when there is one.
bool productVersion(const FilePath& executable, std::array<std::uint16_t, 4>& parts,
                    std::wstring* source = nullptr);

// The company name, or empty. When there is one, the trace gets a "company"
// event; standard output is the Java program's alone.
std::wstring companyName(const FilePath& executable);

}  // namespace launcher
