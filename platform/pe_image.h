// Bounds-checked reading of a PE image held in memory: the headers the
// version and 64-bit tests look at, and the mapping from relative virtual
// addresses to file offsets. Every read answers "nothing" rather than run
// past the bytes it was given.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  std::optional<std::uint16_t> u16(std::size_t offset) const;
  std::optional<std::uint32_t> u32(std::size_t offset) const;
  std::size_t size() const { return bytes_.size(); }
  std::string_view bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
};

class PeImage {
 public:
  // Nothing unless the bytes begin with "MZ" whose new-header offset leads to
  // the "PE\0\0" signature.
  static std::optional<PeImage> parse(std::string_view bytes);

  std::uint16_t machine() const { return machine_; }
  // 0x10b (PE32) or 0x20b (PE32+); other values for unknown kinds.
  std::uint16_t optionalMagic() const { return optionalMagic_; }

  // The file offset and size of data directory `index`; nothing when absent.
  struct Span {
    std::size_t offset;
    std::size_t size;
  };
  std::optional<Span> dataDirectory(std::uint32_t index) const;
  // The file offset of a relative virtual address; nothing outside sections.
  std::optional<std::size_t> fileOffset(std::uint32_t rva) const;

  const ByteReader& reader() const { return reader_; }

 private:
  explicit PeImage(std::string_view bytes) : reader_(bytes) {}

  ByteReader reader_;
  std::uint16_t machine_ = 0;
  std::uint16_t optionalMagic_ = 0;
  std::size_t optionalHeader_ = 0;
  std::size_t sectionTable_ = 0;
  std::uint16_t sectionCount_ = 0;
};

}  // namespace platform
