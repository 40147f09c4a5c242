#include "launcher/provision/entry_attributes.h"

namespace launcher {
namespace {

constexpr std::uint32_t kDosReadOnly = 0x01;
constexpr std::uint32_t kDosDirectory = 0x10;
constexpr std::uint32_t kUnixOwnerWrite = 1u << 23;
constexpr std::uint32_t kUnixDirectory = 1u << 30;
constexpr std::uint32_t kFileTypeMask = 0170000;
constexpr std::uint32_t kSymbolicLink = 0120000;
constexpr std::uint32_t kFolderType = 0040000;
constexpr std::uint16_t kExtendedTimestampTag = 0x5455;

bool isDosHost(unsigned host) { return host == 0 || host == 7 || host == 11 || host == 14; }

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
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
    if ((unixMode & kFileTypeMask) == kSymbolicLink && !mode.directory) {
      mode.permissions = 0644;
    } else {
      mode.permissions = unixMode & 0777;
      // The folder must stay open to the entries that follow it.
      if (mode.directory) mode.permissions |= 0700;
    }
    return mode;
  }
  mode.permissions = mode.directory ? 0755 : readOnly ? 0444 : 0644;
  return mode;
}

ExtendedTimes extendedTimes(std::string_view extra) {
  ExtendedTimes times;
  std::size_t at = 0;
  while (at + 4 <= extra.size()) {
    const std::uint32_t tag = littleEndian(extra, at, 2);
    const std::size_t size = littleEndian(extra, at + 2, 2);
    const std::size_t data = at + 4;
    if (data + size > extra.size()) break;
    if (tag == kExtendedTimestampTag && size >= 1) {
      const unsigned flags = static_cast<unsigned char>(extra[data]);
      std::size_t field = data + 1;
      const std::size_t end = data + size;
      // Fields follow the flags in bit order, each present only when flagged.
      if ((flags & 1) != 0 && field + 4 <= end) {
        times.lastWrite = static_cast<std::int32_t>(littleEndian(extra, field, 4));
        field += 4;
      }
      if ((flags & 2) != 0 && field + 4 <= end) times.lastAccess = static_cast<std::int32_t>(littleEndian(extra, field, 4));
      return times;
    }
    at = data + size;
  }
  return times;
}

}  // namespace launcher
