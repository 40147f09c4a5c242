// Not a test of its own: the PE image builder shared by the version and image
// tests (a *_test.cc file so that it is linked only into the test binary).
#include "platform/pe_fixture.h"

namespace platform::testing {
namespace {

// Pads to a multiple of four counted from the start of the string, so a nested block stays aligned
// only if its parent places it at an aligned offset.
void pad4(std::string& bytes) {
  while (bytes.size() % 4 != 0) bytes += '\0';
}

std::string utf16z(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) bytes += le16(c);
  return bytes + le16(0);
}

}  // namespace

std::string le16(std::uint16_t value) {
  // The low byte comes first: 0x020b becomes 0B 02.
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string le32(std::uint32_t value) {
  return le16(static_cast<std::uint16_t>(value)) + le16(static_cast<std::uint16_t>(value >> 16));
}

std::string versionBlock(const std::u16string& key, const std::string& value,
                         std::uint16_t valueLength, std::uint16_t type,
                         const std::string& children) {
  std::string body = utf16z(key);
  // The length is not known yet, so a zero holds its place until the children are appended. Six
  // header bytes and the 32 of VS_VERSION_INFO with its terminator make 38, so the value starts at
  // 40.
  std::string block = le16(0) + le16(valueLength) + le16(type) + body;
  pad4(block);
  block += value;
  pad4(block);
  block += children;
  // Taken before the final padding, which therefore belongs to the gap between siblings and not to
  // the block. The field has 16 bits, so a block must stay below 65536 bytes.
  const std::uint16_t length = static_cast<std::uint16_t>(block.size());
  block.replace(0, 2, le16(length));
  pad4(block);
  return block;
}

std::string versionInfo(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                        const std::u16string& company, const std::u16string& table) {
  std::string fixed = le32(0xFEEF04BD) + le32(0x00010000);
  fixed += le32(0x00090008) + le32(0x00070006);  // file version, not the product's
  fixed += le32((static_cast<std::uint32_t>(a) << 16) | b) +
           le32((static_cast<std::uint32_t>(c) << 16) | d);
  fixed += std::string(52 - fixed.size(), '\0');
  std::string children;
  if (!company.empty()) {
    const std::string value = utf16z(company);
    const std::string companyBlock =
        versionBlock(u"CompanyName", value, static_cast<std::uint16_t>(company.size() + 1), 1, "");
    // Placed before the company name, so a reader has to step over a sibling to find it.
    const std::string other = versionBlock(u"FileDescription", utf16z(u"x"), 2, 1, "");
    children = versionBlock(u"StringFileInfo", "", 0, 1,
                            versionBlock(table, "", 0, 1, other + companyBlock));
  }
  // The translation names language 0x0409 and code page 0x04B0 whatever table was asked for, so a
  // caller can make the two disagree.
  children += versionBlock(u"VarFileInfo", "", 0, 1,
                           versionBlock(u"Translation", le32(0x04B00409), 4, 0, ""));
  return versionBlock(u"VS_VERSION_INFO", fixed, 52, 0, children);
}

std::string peImage(const std::string& version, bool pe32Plus, std::uint16_t machine) {
  constexpr std::uint32_t kNewHeader = 0x80;
  constexpr std::uint32_t kSectionRva = 0x1000;
  constexpr std::uint32_t kSectionOffset = 0x400;
  const std::uint16_t optionalSize = pe32Plus ? 240 : 224;

  // Resource section: type 16 -> name 1 -> language 1033 -> data entry.
  std::string resources;
  if (!version.empty()) {
    // Each directory is a 16-byte header and one 8-byte entry, 0x18 in all, which puts the three
    // levels at 0, 0x18 and 0x30 and the data entry at 0x48. The high bit of a target marks a
    // further directory rather than data.
    auto directory = [](std::uint32_t id, std::uint32_t target) {
      return le32(0) + le32(0) + le16(0) + le16(0) + le16(0) + le16(1) + le32(id) + le32(target);
    };
    resources = directory(16, 0x80000000u | 0x18);
    resources += directory(1, 0x80000000u | 0x30);
    resources += directory(1033, 0x48);
    // Unlike the directory targets, which count from the section start, the data entry holds a
    // relative virtual address: 0x1058, found at file offset 0x458.
    resources += le32(kSectionRva + 0x58) + le32(static_cast<std::uint32_t>(version.size())) +
                 le32(0) + le32(0);
    resources += std::string(0x58 - resources.size(), '\0');
    resources += version;
  }

  std::string image = "MZ" + std::string(0x3C - 2, '\0') + le32(kNewHeader);
  image += std::string(kNewHeader - image.size(), '\0');
  image += std::string("PE\0\0", 4);
  image += le16(machine) + le16(1) + le32(0) + le32(0) + le32(0) + le16(optionalSize) + le16(0x22);
  std::string optional = le16(pe32Plus ? 0x20b : 0x10b);
  // Zeros up to the directory count, whose position depends on the kind. With the count and 16
  // entries of 8 bytes this gives 92 + 4 + 128 = 224, or 240 for PE32+, as declared in
  // optionalSize.
  optional += std::string((pe32Plus ? 108 : 92) - optional.size(), '\0');
  optional += le32(16);
  for (std::uint32_t i = 0; i < 16; ++i) {
    const bool isResource = i == 2 && !resources.empty();
    optional += isResource ? le32(kSectionRva) + le32(static_cast<std::uint32_t>(resources.size()))
                           : le32(0) + le32(0);
  }
  image += optional;
  const std::uint32_t rawSize = static_cast<std::uint32_t>(resources.size());
  image += std::string(".rsrc\0\0\0", 8) + le32(rawSize) + le32(kSectionRva) + le32(rawSize) +
           le32(kSectionOffset);
  image += std::string(16, '\0');
  image += std::string(kSectionOffset - image.size(), '\0');
  image += resources;
  return image;
}

}  // namespace platform::testing
