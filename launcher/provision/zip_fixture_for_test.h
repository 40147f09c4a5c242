// Writes zip archives for the unpacking tests with minizip's zip layer, with
// full control over what a hostile or unusual archive holds: raw names, the
// host that made an entry, its attributes, times and extra field.
#pragma once

#include <minizip/zip.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace launcher {

struct ZipEntryForTest {
  std::string name;
  std::string data;
  // High byte: the host (0 DOS, 3 Unix, 11 NTFS); low byte: the zip version.
  std::uint16_t madeBy = 0x031E;
  std::uint32_t attributes = 0100644u << 16;
  std::string extraField;
  // DOS date and time fields.
  int year = 2020, month = 5, day = 17, hour = 12, minute = 30, second = 10;
};

inline ZipEntryForTest unixFile(std::string name, std::string data, std::uint32_t mode = 0100644) {
  ZipEntryForTest entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  entry.attributes = mode << 16;
  return entry;
}

// An entry made on a DOS or Windows host (`madeBy` 0x0014 or 0x0B14) with DOS
// attributes.
inline ZipEntryForTest dosEntry(std::string name, std::string data, std::uint32_t attributes,
                                std::uint16_t madeBy = 0x0014) {
  ZipEntryForTest entry = unixFile(std::move(name), std::move(data));
  entry.madeBy = madeBy;
  entry.attributes = attributes;
  return entry;
}

inline void writeZipForTest(const std::string& path, const std::vector<ZipEntryForTest>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) throw std::runtime_error("cannot create " + path);
  for (const ZipEntryForTest& entry : entries) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = static_cast<unsigned>(entry.year);
    info.tmz_date.tm_mon = static_cast<unsigned>(entry.month - 1);
    info.tmz_date.tm_mday = static_cast<unsigned>(entry.day);
    info.tmz_date.tm_hour = static_cast<unsigned>(entry.hour);
    info.tmz_date.tm_min = static_cast<unsigned>(entry.minute);
    info.tmz_date.tm_sec = static_cast<unsigned>(entry.second);
    info.external_fa = entry.attributes;
    const void* extra = entry.extraField.empty() ? nullptr : entry.extraField.data();
    const auto extraSize = static_cast<uInt>(entry.extraField.size());
    if (zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, extra, extraSize, extra, extraSize, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                nullptr, 0, entry.madeBy, 0, 0) != ZIP_OK ||
        zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK)
      throw std::runtime_error("cannot write " + entry.name + " to " + path);
  }
  zipClose(zip, nullptr);
}

}  // namespace launcher
