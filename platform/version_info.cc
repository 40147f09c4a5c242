/*
 * Finds the product version and company name of an executable. readVersionInfo looks at the first
 * two bytes: an image goes to parsePeVersionInfo, where versionResource walks the resource
 * directories down to the raw bytes and readBlock and findChild walk the nested blocks inside
 * them. Another kind of file leads to the release file of its JDK, read as KEY=value lines. A
 * failed lookup comes back as an empty optional, while a missing company just leaves that field
 * empty.
 */
#include "platform/version_info.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/pe_image.h"
#include "platform/regular_file.h"
#include "platform/strings.h"

namespace platform {
namespace {

constexpr std::uint32_t kResourceDirectory = 2;
constexpr std::uint32_t kResourceTypeVersion = 16;
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
// Used on both words of a directory entry: in the first it marks a string name instead of an ID,
// in the second a subdirectory instead of a data entry.
constexpr std::uint32_t kSubdirectoryFlag = 0x80000000;
// Larger files are not Java executables; reading stops there.
constexpr std::size_t kMaximumImageSize = 256u << 20;

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
std::size_t alignTo4(std::size_t offset) {
  return (offset + 3) & ~static_cast<std::size_t>(3);
}

// The first entry of the resource directory at `directory` (relative to the
// resource section) whose ID is `id`, or the first entry when `id` is 0.
std::optional<std::uint32_t> resourceEntry(const ByteReader& r, std::size_t section,
                                           std::size_t sectionSize, std::uint32_t directory,
                                           std::uint32_t id) {
  if (directory >= sectionSize) return std::nullopt;
  const std::size_t base = section + directory;
  // The 16-byte directory header ends with two counts, named entries and ID entries. Both kinds
  // follow as one run of 8-byte entries, so the loop goes up to their sum.
  const auto named = r.u16(base + 12);
  const auto ids = r.u16(base + 14);
  if (!named || !ids) return std::nullopt;
  for (std::size_t i = 0; i < static_cast<std::size_t>(*named) + *ids; ++i) {
    const std::size_t entry = base + 16 + 8 * i;
    const auto name = r.u32(entry);
    const auto target = r.u32(entry + 4);
    if (!name || !target) return std::nullopt;
    if (id == 0 || (!(*name & kSubdirectoryFlag) && *name == id)) return *target;
  }
  return std::nullopt;
}

// The bytes of the VS_VERSIONINFO resource: type 16, its first name, its
// first language.
std::optional<std::string_view> versionResource(const PeImage& image) {
  const auto resources = image.dataDirectory(kResourceDirectory);
  if (!resources) return std::nullopt;
  const ByteReader& r = image.reader();
  const std::size_t section = resources->offset;
  const std::size_t sectionSize = std::min(resources->size, r.size() - section);
  std::uint32_t target = 0;
  // The tree has three levels: type, name, language. The first two must lead to subdirectories,
  // and the flag is masked off because the remaining bits are the offset from the section start.
  // The third lookup, after the loop, must give a data entry, with the flag clear.
  for (std::uint32_t id : {kResourceTypeVersion, 0u}) {
    const auto next = resourceEntry(r, section, sectionSize, target & ~kSubdirectoryFlag, id);
    if (!next || !(*next & kSubdirectoryFlag)) return std::nullopt;
    target = *next;
  }
  const auto leaf = resourceEntry(r, section, sectionSize, target & ~kSubdirectoryFlag, 0);
  if (!leaf || (*leaf & kSubdirectoryFlag) || *leaf >= sectionSize) return std::nullopt;
  // The data entry holds an address in the loaded image, not an offset in the section, so it has
  // to be translated before the bytes can be cut out.
  const auto dataRva = r.u32(section + *leaf);
  const auto dataSize = r.u32(section + *leaf + 4);
  if (!dataRva || !dataSize) return std::nullopt;
  const auto offset = image.fileOffset(*dataRva);
  if (!offset) return std::nullopt;
  return r.bytes().substr(*offset, *dataSize);
}

// One block of a version resource: a length, a value length, a type, a
// UTF-16 key, then the value and the child blocks, each 32-bit aligned.
struct Block {
  std::u16string key;
  std::string_view value;
  std::string_view children;
};

std::optional<Block> readBlock(std::string_view bytes) {
  const ByteReader r(bytes);
  const auto length = r.u16(0);
  const auto valueLength = r.u16(2);
  const auto type = r.u16(4);
  // The three header fields take 6 bytes, so a smaller length cannot be real; one beyond the bytes
  // at hand means a truncated block.
  if (!length || !valueLength || !type || *length < 6 || *length > bytes.size())
    return std::nullopt;
  // Cutting to the block's own length keeps the key, value and children from running into the next
  // sibling.
  bytes = bytes.substr(0, *length);
  Block block;
  std::size_t offset = 6;
  for (;;) {
    // The key must end with a zero inside the block. Running out of bytes first rejects the block,
    // which also ends this loop on damaged input.
    const auto unit = ByteReader(bytes).u16(offset);
    if (!unit) return std::nullopt;
    offset += 2;
    if (*unit == 0) break;
    block.key += static_cast<char16_t>(*unit);
  }
  // Key "CompanyName" has 11 units and a zero, 24 bytes, so the value is looked for at 6 + 24 =
  // 30, aligned to 32. Alignment may step past the end of a short block; the limit keeps substr
  // from throwing and the subtraction below from wrapping.
  offset = std::min(alignTo4(offset), bytes.size());
  // A text value's length counts UTF-16 units, a binary one bytes.
  const std::size_t valueBytes =
      std::min<std::size_t>(*type == 1 ? 2u * *valueLength : *valueLength, bytes.size() - offset);
  block.value = bytes.substr(offset, valueBytes);
  block.children = bytes.substr(std::min(alignTo4(offset + valueBytes), bytes.size()));
  return block;
}

// The child of `children` whose key equals `key` ignoring ASCII case, as
// VerQueryValueW matches.
std::optional<Block> findChild(std::string_view children, std::u16string_view key) {
  auto lower = [](char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  };
  while (!children.empty()) {
    const auto block = readBlock(children);
    // An unreadable block ends the search: without its length the next sibling cannot be found.
    if (!block) return std::nullopt;
    if (block->key.size() == key.size() &&
        std::equal(key.begin(), key.end(), block->key.begin(),
                   [&](char16_t a, char16_t b) { return lower(a) == lower(b); }))
      return block;
    // The length leaves out the padding before the next sibling: 62 steps on by 64. readBlock has
    // accepted at least 6, so a pass drops 8 bytes or whatever is left, and the loop ends.
    const std::size_t length = ByteReader(children).u16(0).value_or(0);
    children.remove_prefix(std::min(alignTo4(length), children.size()));
  }
  return std::nullopt;
}

std::wstring textOf(std::string_view value) {
  std::u16string units;
  const ByteReader r(value);
  // The condition guarantees two bytes for the read below; an odd last byte is dropped.
  for (std::size_t offset = 0; offset + 1 < value.size(); offset += 2) {
    const std::uint16_t unit = *r.u16(offset);
    if (unit == 0) break;
    units += static_cast<char16_t>(unit);
  }
  return fromUtf16(units);
}

// "/opt/jdk/bin/java" gives "/opt/jdk/bin", "/java" gives "/", and a bare "java" gives ".".
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<VersionInfo> releaseFileBeside(const std::string& executable) {
  // Two folders up: /opt/jdk/bin/java leads to /opt/jdk/release.
  const std::string release = folderOf(folderOf(executable)) + "/release";
  const auto text = readRegularFileHead(release, 1u << 20);
  std::optional<VersionInfo> info = text ? parseJdkRelease(*text) : std::nullopt;
  if (info) info->releaseFile = release;
  return info;
}

}  // namespace

std::optional<VersionInfo> parsePeVersionInfo(std::string_view bytes) {
  const auto image = PeImage::parse(bytes);
  if (!image) return std::nullopt;
  const auto resource = versionResource(*image);
  if (!resource) return std::nullopt;
  const auto root = readBlock(*resource);
  if (!root) return std::nullopt;

  VersionInfo info;
  const ByteReader fixed(root->value);
  // The size check covers the two reads below, at 16 and 20, which are dereferenced unchecked.
  if (fixed.u32(0) == kFixedFileInfoSignature && fixed.size() >= 24) {
    const std::uint32_t ms = *fixed.u32(16);
    const std::uint32_t ls = *fixed.u32(20);
    // Each 32-bit word carries two numbers: 0x00010008 gives 1 and 8.
    info.productVersion = std::array<std::uint16_t, 4>{
        static_cast<std::uint16_t>(ms >> 16), static_cast<std::uint16_t>(ms),
        static_cast<std::uint16_t>(ls >> 16), static_cast<std::uint16_t>(ls)};
  }
  // If a level is missing, the company stays empty and the version found above is still returned.
  if (const auto strings = findChild(root->children, u"StringFileInfo"))
    if (const auto table = findChild(strings->children, u"040904b0"))
      if (const auto company = findChild(table->children, u"CompanyName"))
        info.companyName = textOf(company->value);
  return info;
}

std::optional<VersionInfo> parseJdkRelease(std::string_view text) {
  auto valueOf = [&](std::string_view key) -> std::optional<std::string_view> {
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // The "=" must follow the key at once, so a longer key with the same beginning does not
      // match. The size test comes first to keep the index in range.
      if (line.size() > key.size() && line.substr(0, key.size()) == key &&
          line[key.size()] == '=') {
        std::string_view value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
          value = value.substr(1, value.size() - 2);
        return value;
      }
      start = end + 1;
    }
    return std::nullopt;
  };

  VersionInfo info;
  if (const auto implementor = valueOf("IMPLEMENTOR")) info.companyName = toWide(*implementor);
  const auto version = valueOf("JAVA_VERSION");
  if (version && !version->empty() && version->front() >= '0' && version->front() <= '9') {
    // Numbers separated by "." or "_" (1.8.0_391); anything else ends the version.
    std::array<std::uint16_t, 4> parts{};
    std::size_t part = 0;
    std::uint32_t number = 0;
    for (char c : *version) {
      if (c >= '0' && c <= '9') {
        // Stopping at 0xFFFF makes 70000 into 65535 instead of wrapping in 16 bits, and keeps the
        // multiplication within 32 bits however long the digits run.
        number = std::min<std::uint32_t>(number * 10 + static_cast<std::uint32_t>(c - '0'), 0xFFFF);
      } else if ((c == '.' || c == '_') && part + 1 < parts.size()) {
        parts[part++] = static_cast<std::uint16_t>(number);
        number = 0;
      } else {
        break;
      }
    }
    // The last number has no separator to store it: 1.8.0_391 puts 1, 8 and 0 away in the loop and
    // 391 here. The loop advances only while another slot exists, so part stays at 3 or below.
    parts[part] = static_cast<std::uint16_t>(number);
    info.productVersion = parts;
  }
  if (!info.productVersion && info.companyName.empty()) return std::nullopt;
  return info;
}

std::optional<VersionInfo> readVersionInfo(const std::string& path) {
  const auto head = readRegularFileHead(path, 2);
  if (!head) return std::nullopt;
  // Two bytes decide, so a large file that is no image is not read whole. An image without a
  // usable resource gives nothing; it does not fall back to a release file.
  if (head->substr(0, 2) == "MZ") {
    const auto image = readRegularFileHead(path, kMaximumImageSize);
    return image ? parsePeVersionInfo(*image) : std::nullopt;
  }
  if (auto info = releaseFileBeside(path)) return info;
  const std::string target = resolvedPath(path);
  // An unchanged path would repeat the lookup that has just failed.
  return target.empty() || target == path ? std::nullopt : releaseFileBeside(target);
}

}  // namespace platform
