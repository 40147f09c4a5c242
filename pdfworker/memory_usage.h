// The worker's private bytes: the memory that is its own (anonymous resident
// memory and what of it is swapped out), compared with its memory limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pdfworker {

// RssAnon + VmSwap of a /proc/<pid>/status text, in bytes; nothing when
// neither line is there.
std::optional<uint64_t> privateBytesFromStatus(std::string_view status);

// This process's private bytes; 0 when they cannot be read.
uint64_t currentPrivateBytes();

}  // namespace pdfworker
