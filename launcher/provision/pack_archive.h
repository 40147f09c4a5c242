// The launcher's archive layer over minizip: the entries of a VM pack (or of
// the vm.zip inside it), each unpacked below a base folder under its
// sanitised name, with its attributes and times.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/provision/base_folder.h"
#include "launcher/provision/entry_attributes.h"
#include "launcher/provision/minizip_library.h"

namespace launcher {

// A Java runtime holds a few thousand entries and a few hundred megabytes (a
// whole JDK unpacks to about 350 MB): 2 GiB bounds what a small pack of
// highly compressible entries can make the launcher write.
inline constexpr std::uint64_t kDefaultMaxUnpackedBytes = 2ull << 30;

// Bounds on what one archive may unpack to: a zip bomb or an archive of
// endless tiny entries is refused before anything is written.
struct ArchiveLimits {
  std::uint64_t maxEntries = 100'000;
  std::uint64_t maxTotalBytes = kDefaultMaxUnpackedBytes;
};

struct PackEntry {
  // The stored name read by decodeEntryName, then sanitised (entry_name.h).
  std::wstring name;
  // The stored name read by decodeEntryName, as the archive gives it.
  std::wstring storedName;
  EntryMode mode;
  // Seconds: the DOS date and time taken as local time, or the entry's
  // extended-timestamp times where it has them.
  std::int64_t lastWrite = 0;
  std::int64_t lastAccess = 0;
  // The declared unpacked size (64 bits where the entry has a zip64 block).
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  // The size came from the zip64 block: the data's length and CRC are
  // checked here, minizip checks neither.
  bool checkData = false;
  bool encrypted = false;
  // Longer than kMaxEntryNameLength: not unpacked.
  bool nameTooLong = false;
};

class PackArchive {
 public:
  ~PackArchive();
  PackArchive(const PackArchive&) = delete;
  PackArchive& operator=(const PackArchive&) = delete;

  // Opens the zip archive at `path` (UTF-8) and reads its entry list. Nothing,
  // with *error saying why, when it is not a readable zip archive, exceeds
  // `limits`, or two of its files or links would land at the same name (one
  // would silently replace the other).
  static std::unique_ptr<PackArchive> open(const std::string& path, std::string* error,
                                           const ArchiveLimits& limits = {});

  std::size_t entryCount() const { return entries_.size(); }
  // The sum of the entries' declared unpacked sizes.
  std::uint64_t totalBytes() const { return totalBytes_; }
  const PackEntry& entry(std::size_t index) const { return entries_[index]; }

  // Entries are unpacked below `path`, which is created (one level) when
  // missing. False, with *error, when it cannot be.
  bool setBaseFolder(const std::string& path, std::string* error);

  // Unpacks one entry: a folder is created with its missing parents; a file
  // is inflated in pieces of 16 KiB and replaces what was at its name; a
  // symbolic link is recreated when it stays inside the base folder
  // (linkStaysInside). False, with *error, when the entry is refused (a name
  // that climbs out or holds a control character, a link that leads out, a
  // password) or cannot be read or written; nothing is then left at its name.
  bool extract(std::size_t index, std::string* error);

 private:
  PackArchive(const MinizipLibrary* minizip, void* handle) : minizip_(minizip), handle_(handle) {}
  // Makes entry `index` the one minizip reads; false (and *error) when it
  // cannot be opened.
  bool openEntry(std::size_t index, const std::string& shownName, std::string* error);
  bool extractFile(std::size_t index, const std::vector<std::string>& steps, std::string* error);
  bool extractLink(std::size_t index, const std::vector<std::string>& steps, std::string* error);

  const MinizipLibrary* minizip_;
  void* handle_;
  std::vector<PackEntry> entries_;
  std::vector<unz64_file_pos> positions_;
  std::uint64_t totalBytes_ = 0;
  std::optional<BaseFolder> base_;
};

}  // namespace launcher
