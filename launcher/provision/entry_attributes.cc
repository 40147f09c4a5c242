/*
 * Translates the raw attribute and extra fields of a zip entry into a mode, times and sizes.
 * entryMode works from the host byte and attributes alone; extendedTimes and entrySizes both find
 * their data with extraBlock, which walks the tagged blocks. Malformed or short extra data is not
 * an error here: the values it should have held stay absent or unchanged.
 */
#include "launcher/provision/entry_attributes.h"

namespace launcher {
namespace {

constexpr std::uint32_t kDosReadOnly = 0x01;
constexpr std::uint32_t kDosDirectory = 0x10;
// The owner-write bit 0200 of a Unix mode, moved up 16 bits; the folder type 0040000 lands on bit
// 30 in the same way.
constexpr std::uint32_t kUnixOwnerWrite = 1u << 23;
constexpr std::uint32_t kUnixDirectory = 1u << 30;
constexpr std::uint32_t kFileTypeMask = 0170000;
constexpr std::uint32_t kSymbolicLink = 0120000;
constexpr std::uint32_t kFolderType = 0040000;
constexpr std::uint16_t kExtendedTimestampTag = 0x5455;
constexpr std::uint16_t kZip64Tag = 0x0001;
constexpr std::uint64_t kSizeInZip64Block = 0xFFFFFFFF;

bool isDosHost(unsigned host) { return host == 0 || host == 7 || host == 11 || host == 14; }

std::uint64_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  // Goes from the last byte to the first, so 55 54 gives 0x5455. There is no bounds check here:
  // callers make sure that at + size lies within the bytes.
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The data of the first block tagged `tag` in an extra field; nothing when
// there is none or the blocks before it run past the field's end.
std::optional<std::string_view> extraBlock(std::string_view extra, std::uint16_t tag) {
  std::size_t at = 0;
  while (at + 4 <= extra.size()) {
    const std::uint64_t blockTag = littleEndian(extra, at, 2);
    const std::size_t size = littleEndian(extra, at + 2, 2);
    const std::size_t data = at + 4;
    // The size comes from the entry itself, so it is checked before the data is read or skipped.
    if (data + size > extra.size()) break;
    if (blockTag == tag) return extra.substr(data, size);
    at = data + size;
  }
  return std::nullopt;
}

}  // namespace

EntryMode entryMode(std::uint16_t versionMadeBy, std::uint32_t externalAttributes, bool nameEndsWithSeparator) {
  const unsigned host = versionMadeBy >> 8;
  const std::uint32_t unixMode = externalAttributes >> 16;
  EntryMode mode;
  bool readOnly = false;
  if (isDosHost(host)) {
    readOnly = (externalAttributes & kDosReadOnly) != 0;
    mode.directory = (externalAttributes & kDosDirectory) != 0;
  } else {
    readOnly = (externalAttributes & kUnixOwnerWrite) == 0;
    mode.directory = (externalAttributes & kUnixDirectory) != 0;
  }
  mode.directory = mode.directory || nameEndsWithSeparator;

  constexpr unsigned kUnixHost = 3;
  if (host == kUnixHost && unixMode != 0) {
    mode.directory = mode.directory || (unixMode & kFileTypeMask) == kFolderType;
    // A trailing separator in the name outranks the link type: such an entry becomes a folder.
    if ((unixMode & kFileTypeMask) == kSymbolicLink && !mode.directory) {
      mode.symbolicLink = true;
      mode.permissions = 0777;
    } else {
      // The mask drops the set-id and sticky bits: 0106755 becomes 0755.
      mode.permissions = unixMode & 0777;
      // The folder must stay open to the entries that follow it.
      if (mode.directory) mode.permissions |= 0700;
    }
    return mode;
  }
  // Unix entries with a zero mode also arrive here; their owner-write bit is clear, so a file
  // among them gets 0444.
  mode.permissions = mode.directory ? 0755 : readOnly ? 0444 : 0644;
  return mode;
}

ExtendedTimes extendedTimes(std::string_view extra) {
  ExtendedTimes times;
  const std::optional<std::string_view> block = extraBlock(extra, kExtendedTimestampTag);
  if (!block || block->empty()) return times;
  const unsigned flags = static_cast<unsigned char>((*block)[0]);
  std::size_t field = 1;
  // Fields follow the flags in bit order, each present only when flagged.
  if ((flags & 1) != 0 && field + 4 <= block->size()) {
    // The stored value is signed: four 0xFF bytes mean -1, one second before 1970.
    times.lastWrite = static_cast<std::int32_t>(littleEndian(*block, field, 4));
    field += 4;
  }
  if ((flags & 2) != 0 && field + 4 <= block->size())
    times.lastAccess = static_cast<std::int32_t>(littleEndian(*block, field, 4));
  return times;
}

EntrySizes entrySizes(EntrySizes header, std::string_view extra) {
  if (header.uncompressed != kSizeInZip64Block && header.compressed != kSizeInZip64Block) return header;
  const std::optional<std::string_view> block = extraBlock(extra, kZip64Tag);
  if (!block) return header;
  std::size_t field = 0;
  for (std::uint64_t* size : {&header.uncompressed, &header.compressed}) {
    // An unmarked size takes up no room in the block, so field does not move: sizes {7, marked}
    // with one value 9 give {7, 9}.
    if (*size != kSizeInZip64Block) continue;
    if (field + 8 > block->size()) break;
    *size = littleEndian(*block, field, 8);
    field += 8;
  }
  return header;
}

}  // namespace launcher
