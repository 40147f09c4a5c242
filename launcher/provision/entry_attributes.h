// What a zip entry's attributes and times become on this host. Entries made
// on DOS and Windows hosts carry DOS attributes (read-only, hidden, system,
// directory, archive); other hosts carry their mode in the high 16 bits.
// Unix entries keep their permission bits (never set-id or sticky bits);
// others get 0644, 0444 when read-only, folders 0755. Symbolic-link entries
// (Unix hosts) are marked as such; their data is the link's target.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace launcher {

struct EntryMode {
  bool directory = false;
  bool symbolicLink = false;
  // Permission bits for the file or folder created.
  std::uint32_t permissions = 0644;
};

// `versionMadeBy`'s high byte is the host; `nameEndsWithSeparator` also marks
// a folder (tools that write no attributes mark folders only so).
EntryMode entryMode(std::uint16_t versionMadeBy, std::uint32_t externalAttributes, bool nameEndsWithSeparator);

// Unix times (seconds) of an entry's extended-timestamp block ("UT", 0x5455)
// in its extra field: bit 0 of the flags gives the last write, bit 1 the last
// access (creation, bit 2, cannot be set here). Each is present only when its
// flag is set and its four bytes are there.
struct ExtendedTimes {
  std::optional<std::int64_t> lastWrite;
  std::optional<std::int64_t> lastAccess;
};
ExtendedTimes extendedTimes(std::string_view extraField);

// An entry's sizes as its central header gives them, with each that is
// 0xFFFFFFFF taken from its zip64 block (0x0001) in the extra field, where
// the 64-bit values of such fields follow in order (uncompressed, then
// compressed). A field the block lacks stays as it was.
struct EntrySizes {
  std::uint64_t uncompressed = 0;
  std::uint64_t compressed = 0;
};
EntrySizes entrySizes(EntrySizes header, std::string_view extraField);

}  // namespace launcher
