// The MD5 checksum of a downloaded VM pack, as 32 lower-case hexadecimal
// digits. The routine prints its own lines on standard output whatever the
// silent mode: the failure lines below, or a single line break on success.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace launcher {

// MD5 of the whole file at `path` (UTF-8). On failure prints, with the system
// (errno) or library error code, one of "Error opening file %s\nError: %d\n",
// "CryptAcquireContext failed: %d\n" (the digest cannot be set up, or the
// crypto library cannot be loaded: ELIBACC), "ReadFile failed: %d\n",
// "CryptHashData failed: %d\n", "CryptGetHashParam failed: %d\n", and returns
// nothing.
std::optional<std::string> computeFileMd5(const std::string& path, std::FILE* out = stdout);

// Lower-case hexadecimal digits of `bytes`, high nibble first.
std::string hexDigits(const unsigned char* bytes, std::size_t size);

}  // namespace launcher
