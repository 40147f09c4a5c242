// Whether an executable is a 64-bit image: a PE image whose "MZ" header leads
// to a "PE" signature, an optional header of the 64-bit kind (PE32+) and the
// machine type AMD64; or an ELF image of class ELFCLASS64.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// From the first bytes of the file (4 KiB are plenty for either header).
bool is64BitImage(std::string_view head);

// False as well when the file cannot be read.
bool is64BitImageFile(const std::string& path);

}  // namespace platform
