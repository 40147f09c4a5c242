/*
 * Checks the decoding of zip entry attributes, timestamps and sizes against hand-built input.
 * Modes and sizes are driven by tables of cases, timestamps by single calls. The helpers block and
 * le32 assemble extra fields byte by byte in the layout the decoder reads, so the tests need no
 * archive.
 */
#include "launcher/provision/entry_attributes.h"

#include <gtest/gtest.h>

#include <string>

namespace launcher {
namespace {

// The high byte is the host and the low byte has no effect on the mode. Host 0x13 is neither a DOS
// host nor Unix, so it exercises the branch that looks at the attribute bits but ignores the
// permission bits.
constexpr std::uint16_t kMadeOnDos = 0x0014;
constexpr std::uint16_t kMadeOnNtfs = 0x0B14;
constexpr std::uint16_t kMadeOnUnix = 0x031E;
constexpr std::uint16_t kMadeOnMac = 0x1314;

TEST(EntryAttributesTest, ModesByHost) {
  struct Case {
    const char* what;
    std::uint16_t madeBy;
    std::uint32_t attributes;
    bool trailingSlash;
    bool directory;
    std::uint32_t permissions;
    // Defaults to false so that only the link case has to spell it out.
    bool symbolicLink = false;
  };
  // Unix modes are written in octal and shifted into the high 16 bits. In the folder case 0040555
  // has no owner write, and the expected 0755 comes from the added 0700.
  const Case cases[] = {
      {"dos file", kMadeOnDos, 0x20, false, false, 0644},
      {"dos read-only file", kMadeOnDos, 0x21, false, false, 0444},
      {"ntfs folder", kMadeOnNtfs, 0x10, false, true, 0755},
      {"java-made folder without attributes", kMadeOnDos, 0, true, true, 0755},
      {"unix executable", kMadeOnUnix, 0100755u << 16, false, false, 0755},
      {"unix set-id bits dropped", kMadeOnUnix, 0106755u << 16, false, false, 0755},
      {"unix read-only file", kMadeOnUnix, 0100444u << 16, false, false, 0444},
      {"unix folder keeps owner access", kMadeOnUnix, (0040555u << 16) | 0x10, true, true, 0755},
      {"unix symbolic link", kMadeOnUnix, 0120777u << 16, false, false, 0777, true},
      {"unix entry without mode", kMadeOnUnix, 0, false, false, 0444},
      {"other host writable", kMadeOnMac, 0100644u << 16, false, false, 0644},
      {"other host read-only", kMadeOnMac, 0100444u << 16, false, false, 0444},
      {"other host folder bit 30", kMadeOnMac, 1u << 30 | 1u << 23, false, true, 0755},
  };
  for (const Case& c : cases) {
    const EntryMode mode = entryMode(c.madeBy, c.attributes, c.trailingSlash);
    EXPECT_EQ(mode.directory, c.directory) << c.what;
    EXPECT_EQ(mode.permissions, c.permissions) << c.what;
    EXPECT_EQ(mode.symbolicLink, c.symbolicLink) << c.what;
  }
}

// Tag and size are written low byte first: tag 0x5455 with the data "ab" gives 55 54 02 00 61 62.
// The size has two bytes, so data must stay below 65536 bytes.
std::string block(std::uint16_t tag, const std::string& data) {
  std::string bytes;
  bytes += static_cast<char>(tag & 0xff);
  bytes += static_cast<char>(tag >> 8);
  bytes += static_cast<char>(data.size() & 0xff);
  bytes += static_cast<char>(data.size() >> 8);
  return bytes + data;
}

std::string le32(std::uint32_t value) {
  std::string bytes;
  // Lowest byte first: 300 becomes 2C 01 00 00.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}

TEST(EntryAttributesTest, ExtendedTimestampBlock) {
  // Central-directory form: flags say write, access and creation, only the
  // write time follows.
  ExtendedTimes times = extendedTimes(block(0x5455, "\x07" + le32(1700000000)));
  EXPECT_EQ(times.lastWrite, 1700000000);
  // The access flag is set, but the five data bytes end after the write time, so the value counts
  // as absent.
  EXPECT_FALSE(times.lastAccess);

  // The unrelated block in front must be skipped by its size, 4 + 8 bytes, to reach the
  // timestamps.
  times = extendedTimes(block(0x000a, std::string(8, '\0')) + block(0x5455, "\x03" + le32(100) + le32(200)));
  EXPECT_EQ(times.lastWrite, 100);
  EXPECT_EQ(times.lastAccess, 200);

  // With no write time flagged, the access time directly follows the flags byte.
  times = extendedTimes(block(0x5455, "\x02" + le32(300)));
  EXPECT_FALSE(times.lastWrite);
  EXPECT_EQ(times.lastAccess, 300);

  // Cut short, missing, or a block that claims more than there is.
  EXPECT_FALSE(extendedTimes(block(0x5455, "\x01\x01\x02")).lastWrite);
  EXPECT_FALSE(extendedTimes("").lastWrite);
  // The header claims 255 bytes and one follows. The explicit length 5 keeps the zero byte from
  // ending the string early.
  EXPECT_FALSE(extendedTimes(std::string("\x55\x54\xff\x00\x01", 5)).lastWrite);
}

TEST(EntryAttributesTest, Zip64SizesReplaceTheFieldsMarkedForThem) {
  auto le64 = [](std::uint64_t value) { return le32(static_cast<std::uint32_t>(value)) + le32(value >> 32); };
  constexpr std::uint64_t kMarked = 0xFFFFFFFF;
  struct Case {
    EntrySizes header;
    std::string extra;
    EntrySizes expected;
  };
  // A foreign block placed before the zip64 one, or standing alone. Its length is given because
  // the data holds zero bytes.
  const std::string uidBlock = block(0x7875, std::string("\x01\x04\0\0\0\0\x04\0\0\0\0", 11));
  const Case cases[] = {
      // As zip -fz writes it: only the uncompressed size is marked and given.
      {{kMarked, 5}, uidBlock + block(0x0001, le64(5)), {5, 5}},
      {{kMarked, kMarked}, block(0x0001, le64(6ull << 30) + le64(1ull << 32)), {6ull << 30, 1ull << 32}},
      {{7, kMarked}, block(0x0001, le64(9)), {7, 9}},
      // Not marked: the block (with an offset only, say) changes nothing.
      {{7, 3}, block(0x0001, le64(100)), {7, 3}},
      // Marked without the block, or with a block cut short.
      {{kMarked, 3}, uidBlock, {kMarked, 3}},
      {{kMarked, kMarked}, block(0x0001, le64(10)), {10, kMarked}},
  };
  for (const Case& c : cases) {
    const EntrySizes sizes = entrySizes(c.header, c.extra);
    EXPECT_EQ(sizes.uncompressed, c.expected.uncompressed) << c.header.uncompressed;
    EXPECT_EQ(sizes.compressed, c.expected.compressed) << c.header.compressed;
  }
}

}  // namespace
}  // namespace launcher
