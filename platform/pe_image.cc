/*
 * Reads header fields from untrusted-length bytes through a bounds-checked reader. Parsing records
 * where the optional header and section table start; directory lookups then read an address from
 * the former and translate it through the latter. The image keeps a view, not a copy, so the
 * caller's bytes must outlive it.
 */
#include "platform/pe_image.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::uint16_t kMagicPe32 = 0x10b;
constexpr std::uint16_t kMagicPe32Plus = 0x20b;

}  // namespace

std::optional<std::uint16_t> ByteReader::u16(std::size_t offset) const {
  // The first test keeps the subtraction from wrapping when the offset lies past the end.
  if (offset > bytes_.size() || bytes_.size() - offset < 2) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::optional<std::uint32_t> ByteReader::u32(std::size_t offset) const {
  if (offset > bytes_.size() || bytes_.size() - offset < 4) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
  // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::optional<PeImage> PeImage::parse(std::string_view bytes) {
  if (bytes.substr(0, 2) != "MZ") return std::nullopt;
  PeImage image(bytes);
  const ByteReader& r = image.reader_;
  const auto newHeader = r.u32(0x3C);
  // The offset is tested first because substr throws when it starts beyond the end.
  if (!newHeader || *newHeader > bytes.size() ||
      bytes.substr(*newHeader, 4) != std::string_view("PE\0\0", 4))
    return std::nullopt;
  const std::size_t coff = *newHeader + 4;
  const auto machine = r.u16(coff);
  const auto sectionCount = r.u16(coff + 2);
  const auto optionalSize = r.u16(coff + 16);
  if (!machine || !sectionCount || !optionalSize) return std::nullopt;
  image.machine_ = *machine;
  image.sectionCount_ = *sectionCount;
  image.optionalHeader_ = coff + kCoffHeaderSize;
  image.sectionTable_ = image.optionalHeader_ + *optionalSize;
  // A missing optional header does not fail the parse; the magic becomes 0 and directory lookups
  // return nothing.
  image.optionalMagic_ = r.u16(image.optionalHeader_).value_or(0);
  return image;
}

std::optional<PeImage::Span> PeImage::dataDirectory(std::uint32_t index) const {
  std::size_t countOffset;
  if (optionalMagic_ == kMagicPe32) {
    countOffset = 92;
  } else if (optionalMagic_ == kMagicPe32Plus) {
    countOffset = 108;
  } else {
    return std::nullopt;
  }
  const auto count = reader_.u32(optionalHeader_ + countOffset);
  if (!count || index >= *count) return std::nullopt;
  // Entries follow the 4-byte count: index 2 in a PE32+ image is at 108 + 4 + 16 = 128 bytes into
  // the optional header.
  const std::size_t entry = optionalHeader_ + countOffset + 4 + 8 * static_cast<std::size_t>(index);
  // The directory must lie within the optional header the COFF header sized.
  if (entry + 8 > sectionTable_) return std::nullopt;
  const auto rva = reader_.u32(entry);
  const auto size = reader_.u32(entry + 4);
  if (!rva || !size || *rva == 0 || *size == 0) return std::nullopt;
  const auto offset = fileOffset(*rva);
  if (!offset) return std::nullopt;
  // The size is passed on as stored; just the start has been checked against the file.
  return Span{*offset, *size};
}

std::optional<std::size_t> PeImage::fileOffset(std::uint32_t rva) const {
  for (std::uint16_t i = 0; i < sectionCount_; ++i) {
    const std::size_t header = sectionTable_ + kSectionHeaderSize * i;
    const auto virtualSize = reader_.u32(header + 8);
    const auto virtualAddress = reader_.u32(header + 12);
    const auto rawSize = reader_.u32(header + 16);
    const auto rawOffset = reader_.u32(header + 20);
    if (!virtualSize || !virtualAddress || !rawSize || !rawOffset) return std::nullopt;
    // Either size may be the larger one, so the section covers the greater of the two.
    const std::uint64_t extent = std::max(*virtualSize, *rawSize);
    if (rva >= *virtualAddress && rva - *virtualAddress < extent) {
      // Computed in 64 bits so the sum cannot wrap. With a section at address 0x1000 and raw
      // offset 0x400, 0x1058 maps to 0x458.
      const std::uint64_t offset = static_cast<std::uint64_t>(*rawOffset) + (rva - *virtualAddress);
      if (offset >= reader_.size()) return std::nullopt;
      return static_cast<std::size_t>(offset);
    }
  }
  return std::nullopt;
}

}  // namespace platform
