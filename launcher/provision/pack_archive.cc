#include "launcher/provision/pack_archive.h"

#include <cstring>
#include <ctime>
#include <map>

#include "launcher/provision/entry_name.h"
#include "launcher/provision/minizip_library.h"

namespace launcher {
namespace {

constexpr std::size_t kOutputBufferSize = 16 * 1024;
// The longest symbolic link target recreated (the system's own limit).
constexpr std::uint64_t kMaxLinkTargetBytes = 4095;

std::string systemText(int error) { return std::strerror(error); }

// The entry's DOS date and time, read as local time.
std::int64_t dosTime(const tm_unz& date) {
  std::tm local{};
  local.tm_sec = static_cast<int>(date.tm_sec);
  local.tm_min = static_cast<int>(date.tm_min);
  local.tm_hour = static_cast<int>(date.tm_hour);
  local.tm_mday = static_cast<int>(date.tm_mday);
  local.tm_mon = static_cast<int>(date.tm_mon);
  local.tm_year = static_cast<int>(date.tm_year) - 1900;
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

PackEntry describe(const unz_file_info64& info, const std::string& storedName, const std::string& extra) {
  PackEntry entry;
  entry.storedName = decodeEntryName(storedName);
  const std::wstring& decoded = entry.storedName;
  entry.nameTooLong = decoded.size() > kMaxEntryNameLength;
  entry.name = sanitizeEntryName(decoded);
  const bool endsWithSeparator = !decoded.empty() && (decoded.back() == L'/' || decoded.back() == L'\\');
  entry.mode = entryMode(static_cast<std::uint16_t>(info.version), static_cast<std::uint32_t>(info.external_fa),
                         endsWithSeparator);
  entry.lastWrite = entry.lastAccess = dosTime(info.tmu_date);
  const ExtendedTimes extended = extendedTimes(extra);
  if (extended.lastWrite) entry.lastWrite = *extended.lastWrite;
  if (extended.lastAccess) entry.lastAccess = *extended.lastAccess;
  const EntrySizes sizes = entrySizes({info.uncompressed_size, info.compressed_size}, extra);
  entry.size = sizes.uncompressed;
  // minizip reads a size in the zip64 block for its own bound only when it
  // parses that block; where it did not, its bound and its check of the data
  // are ours to make.
  entry.checkData = sizes.uncompressed != info.uncompressed_size;
  entry.crc = static_cast<std::uint32_t>(info.crc);
  entry.encrypted = (info.flag & 1) != 0;
  return entry;
}

// Why two entries of the archive would land at the same name, one replacing
// the other: names that differ only in their separators, in steps that are
// skipped or sanitised away, or that are given twice. Empty when none do.
// Folders may be given more than once; a file where a folder is wanted (or
// the other way round) fails when it is unpacked.
std::string collision(const std::vector<PackEntry>& entries) {
  std::map<std::string, std::size_t> landed;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PackEntry& entry = entries[i];
    if (entry.mode.directory || entry.nameTooLong) continue;
    const std::optional<std::vector<std::string>> steps = entryPathSteps(entry.name);
    if (!steps || steps->empty()) continue;  // refused, or the base folder itself
    std::string path;
    for (const std::string& step : *steps) path += (path.empty() ? "" : "/") + step;
    const auto [at, added] = landed.emplace(path, i);
    if (!added)
      return "the entries " + printableEntryName(entries[at->second].storedName) + " and " +
             printableEntryName(entry.storedName) +
             " both unpack to " + printableEntryName(decodeEntryName(path)) + ", one over the other";
  }
  return {};
}

}  // namespace

PackArchive::~PackArchive() { minizip_->close(handle_); }

std::unique_ptr<PackArchive> PackArchive::open(const std::string& path, std::string* error,
                                               const ArchiveLimits& limits) {
  const MinizipLibrary* minizip = MinizipLibrary::load(error);
  if (minizip == nullptr) return nullptr;
  unzFile handle = minizip->open(path.c_str());
  if (handle == nullptr) {
    *error = "not a readable zip archive";
    return nullptr;
  }
  std::unique_ptr<PackArchive> archive(new PackArchive(minizip, handle));

  unz_global_info64 global{};
  if (minizip->getGlobalInfo(handle, &global) != UNZ_OK) {
    *error = "not a readable zip archive";
    return nullptr;
  }
  if (global.number_entry > limits.maxEntries) {
    *error = "holds " + std::to_string(global.number_entry) + " entries, more than the " +
             std::to_string(limits.maxEntries) + " allowed";
    return nullptr;
  }

  std::string name(UINT16_MAX, '\0');
  std::string extra(UINT16_MAX, '\0');
  std::uint64_t totalBytes = 0;
  for (int status = minizip->goToFirstFile(handle); status == UNZ_OK; status = minizip->goToNextFile(handle)) {
    unz_file_info64 info{};
    if (minizip->getCurrentFileInfo(handle, &info, name.data(), name.size(), extra.data(), extra.size(), nullptr,
                                    0) != UNZ_OK) {
      *error = "its entry list cannot be read";
      return nullptr;
    }
    PackEntry entry = describe(info, name.substr(0, info.size_filename), extra.substr(0, info.size_file_extra));
    totalBytes += entry.size;
    if (archive->entries_.size() >= limits.maxEntries || totalBytes > limits.maxTotalBytes ||
        entry.size > limits.maxTotalBytes) {
      *error = "unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes or " +
               std::to_string(limits.maxEntries) + " entries";
      return nullptr;
    }
    unz64_file_pos position{};
    minizip->getFilePos(handle, &position);
    archive->positions_.push_back(position);
    archive->entries_.push_back(std::move(entry));
  }
  if (std::string clash = collision(archive->entries_); !clash.empty()) {
    *error = std::move(clash);
    return nullptr;
  }
  archive->totalBytes_ = totalBytes;
  return archive;
}

bool PackArchive::setBaseFolder(const std::string& path, std::string* error) {
  int code = 0;
  base_ = BaseFolder::open(path, &code);
  if (!base_) *error = "cannot create the folder " + path + ": " + systemText(code);
  return base_.has_value();
}

bool PackArchive::extract(std::size_t index, std::string* error) {
  const PackEntry& entry = entries_[index];
  const std::string shownName = printableEntryName(entry.name);
  if (!base_) {
    *error = "no folder to unpack into";
    return false;
  }
  if (entry.nameTooLong) {
    *error = "the name of an entry is longer than 259 characters";
    return false;
  }
  if (holdsControlCharacter(entry.name)) {
    *error = shownName + ": the name holds a control character";
    return false;
  }
  const std::optional<std::vector<std::string>> steps = entryPathSteps(entry.name);
  if (!steps) {
    *error = shownName + ": the name leads out of the folder";
    return false;
  }
  if (steps->empty()) return true;  // the base folder itself
  if (entry.mode.directory) {
    if (const int code = base_->createFolders(*steps, entry.mode.permissions)) {
      *error = shownName + ": " + systemText(code);
      return false;
    }
    return true;
  }
  if (entry.encrypted) {
    *error = shownName + ": the entry needs a password";
    return false;
  }
  if (entry.mode.symbolicLink) return extractLink(index, *steps, error);
  return extractFile(index, *steps, error);
}

bool PackArchive::openEntry(std::size_t index, const std::string& shownName, std::string* error) {
  if (minizip_->goToFilePos(handle_, &positions_[index]) == UNZ_OK && minizip_->openCurrentFile(handle_) == UNZ_OK)
    return true;
  *error = shownName + ": the entry cannot be read";
  return false;
}

bool PackArchive::extractLink(std::size_t index, const std::vector<std::string>& steps, std::string* error) {
  const PackEntry& entry = entries_[index];
  const std::string shownName = printableEntryName(entry.name);
  if (entry.size > kMaxLinkTargetBytes) {
    *error = shownName + ": the target of the symbolic link is longer than " + std::to_string(kMaxLinkTargetBytes) +
             " bytes";
    return false;
  }
  std::string target(entry.size, '\0');
  if (!openEntry(index, shownName, error)) return false;
  const int read = target.empty() ? 0 : minizip_->readCurrentFile(handle_, target.data(), static_cast<unsigned>(target.size()));
  if (minizip_->closeCurrentFile(handle_) != UNZ_OK || read != static_cast<int>(target.size())) {
    *error = shownName + ": the entry's data is corrupt";
    return false;
  }
  if (!linkStaysInside(steps, target)) {
    *error = shownName + ": a symbolic link to " + printableEntryName(decodeEntryName(target)) +
             ", outside the folder it is unpacked into (pack the files it names, not the link)";
    return false;
  }
  if (const int code = base_->createLink(steps, target)) {
    *error = shownName + ": " + systemText(code);
    return false;
  }
  return true;
}

bool PackArchive::extractFile(std::size_t index, const std::vector<std::string>& steps, std::string* error) {
  const PackEntry& entry = entries_[index];
  const std::string shownName = printableEntryName(entry.name);
  if (!openEntry(index, shownName, error)) return false;
  BaseFolder::NewFile file;
  int code = base_->createFile(steps, entry.mode.permissions, &file);
  std::string buffer(kOutputBufferSize, '\0');
  int read = 0;
  std::uint64_t written = 0;
  unsigned long crc = 0;
  while (code == 0 && written <= entry.size &&
         (read = minizip_->readCurrentFile(handle_, buffer.data(), buffer.size())) > 0) {
    code = file.write(std::string_view(buffer.data(), static_cast<std::size_t>(read)));
    written += static_cast<std::uint64_t>(read);
    if (entry.checkData) crc = minizip_->crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(read));
  }
  const int closed = minizip_->closeCurrentFile(handle_);
  if (code != 0) {
    *error = shownName + ": " + systemText(code);
    return false;
  }
  // Never more than the entry declares (the bound of the whole archive was
  // taken from the declared sizes), and all of it.
  const bool dataMatches = written == entry.size && (!entry.checkData || crc == entry.crc);
  if (read < 0 || closed != UNZ_OK || !dataMatches) {
    *error = shownName + ": the entry's data is corrupt";
    return false;
  }
  const timespec times[2] = {{static_cast<time_t>(entry.lastAccess), 0}, {static_cast<time_t>(entry.lastWrite), 0}};
  if ((code = file.commit(times)) != 0) {
    *error = shownName + ": " + systemText(code);
    return false;
  }
  return true;
}

}  // namespace launcher
