#include "launcher/jvm/class_data_sharing.h"

#include <cstdio>
#include <cwchar>

#include "launcher/tokenizer.h"
#include "platform/command_line.h"
#include "platform/strings.h"

namespace launcher {

namespace {

// Dynamic archives came with 13; the VM makes them by itself from 19 on.
constexpr std::uint16_t kFirstArchivingMajor = 13;
constexpr std::uint16_t kFirstAutoCreateMajor = 19;

constexpr std::wstring_view kArchiveSuffix = L".jsa";
constexpr std::wstring_view kPartSuffix = L".part";

// The magic number a dynamic archive starts with, little-endian.
constexpr unsigned char kDynamicArchiveMagic[] = {0xa8, 0xab, 0x0b, 0xf0};

// Options that already choose what the VM shares, or that the VM refuses to
// make an archive with (it then ends at its start with an error).
constexpr std::wstring_view kSharingOptions[] = {
    L"-Xshare",
    L"-XX:SharedArchiveFile",
    L"-XX:ArchiveClassesAtExit",
    L"-XX:+AutoCreateSharedArchive",
    L"-XX:-AutoCreateSharedArchive",
    L"-XX:SharedClassListFile",
    L"-XX:DumpLoadedClassList",
    L"-XX:-UseSharedSpaces",
    L"-XX:AOT",
    L"--limit-modules",
    L"--upgrade-module-path",
    L"--patch-module",
    L"-XX:-UseCompressedClassPointers",
};

// `digits` lower-case hexadecimal digits and nothing else, as a number.
template <typename Number>
std::optional<Number> hexNumber(std::wstring_view text, size_t digits) {
  if (text.size() != digits) return std::nullopt;
  Number value = 0;
  for (wchar_t c : text) {
    int digit;
    if (c >= L'0' && c <= L'9') {
      digit = c - L'0';
    } else if (c >= L'a' && c <= L'f') {
      digit = c - L'a' + 10;
    } else {
      return std::nullopt;
    }
    value = static_cast<Number>(value * 16 + static_cast<Number>(digit));
  }
  return value;
}

std::wstring hex(std::uint64_t value, int digits) {
  wchar_t text[17];
  std::swprintf(text, 17, L"%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

std::wstring classDataVersionRefusal(const JvmVersion& version) {
  if (version == JvmVersion()) return L"the VM says nothing of its version";
  if (version.major() < kFirstArchivingMajor)
    return L"the VM is version " + version.text() + L"; an application class data archive needs " +
           std::to_wstring(kFirstArchivingMajor) + L" or later";
  return {};
}

std::wstring classDataOptionsRefusal(std::wstring_view options) {
  const Tokenizer tokens(options, L" \t");
  for (const std::wstring& token : tokens.tokens())
    for (std::wstring_view sharing : kSharingOptions)
      if (token.starts_with(sharing))
        return L"the VM options decide class data sharing themselves (" + token + L")";
  return {};
}

std::wstring archivePathRefusal(std::wstring_view path) {
  if (path.find(L':') != std::wstring_view::npos)
    return L"the path " + std::wstring(path) +
           L" holds ':', which the VM reads as a separator of two archives";
  return {};
}

Fingerprint& Fingerprint::add(std::wstring_view text) {
  for (char byte : platform::toUtf8(text)) addByte(static_cast<unsigned char>(byte));
  // The end of each text, so that "ab","c" and "a","bc" differ.
  addByte(0);
  return *this;
}

Fingerprint& Fingerprint::add(std::uint64_t number) {
  for (int shift = 0; shift < 64; shift += 8) addByte(static_cast<unsigned char>(number >> shift));
  return *this;
}

void Fingerprint::addByte(unsigned char byte) {
  value_ ^= byte;
  value_ *= 0x100000001b3ULL;
}

std::wstring ArchiveName::fileName() const {
  return application + L"-" + hex(place, 16) + L"-" + hex(vm, 8) + L"-" + hex(content, 8) +
         std::wstring(kArchiveSuffix);
}

std::optional<ArchiveName> ArchiveName::parse(std::wstring_view fileName) {
  // <application>-<16 hex>-<8 hex>-<8 hex>.jsa; the application may hold '-'.
  constexpr size_t kTail = 1 + 16 + 1 + 8 + 1 + 8;
  if (!fileName.ends_with(kArchiveSuffix)) return std::nullopt;
  const std::wstring_view stem = fileName.substr(0, fileName.size() - kArchiveSuffix.size());
  if (stem.size() <= kTail) return std::nullopt;
  const std::wstring_view tail = stem.substr(stem.size() - kTail);
  if (tail[0] != L'-' || tail[17] != L'-' || tail[26] != L'-') return std::nullopt;
  const auto place = hexNumber<std::uint64_t>(tail.substr(1, 16), 16);
  const auto vm = hexNumber<std::uint32_t>(tail.substr(18, 8), 8);
  const auto content = hexNumber<std::uint32_t>(tail.substr(27, 8), 8);
  if (!place || !vm || !content) return std::nullopt;
  return ArchiveName{std::wstring(stem.substr(0, stem.size() - kTail)), *place, *vm, *content};
}

std::wstring archiveApplicationName(std::wstring_view propertiesFileName) {
  std::wstring_view stem = propertiesFileName;
  if (platform::asciiLower(std::wstring(stem)).ends_with(L".ruk")) stem.remove_suffix(4);
  std::wstring name;
  for (wchar_t c : stem) {
    const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                       (c >= L'0' && c <= L'9') || c == L'.' || c == L'_' || c == L'-';
    name += plain ? c : L'_';
  }
  return name.empty() ? L"_" : name;
}

std::wstring archivePartName(std::wstring_view archiveFileName, long pid) {
  return std::wstring(archiveFileName) + L"." + std::to_wstring(pid) + std::wstring(kPartSuffix);
}

std::optional<long> archivePartPid(std::wstring_view archiveFileName, std::wstring_view fileName) {
  if (!fileName.starts_with(archiveFileName) || !fileName.ends_with(kPartSuffix))
    return std::nullopt;
  std::wstring_view middle = fileName.substr(archiveFileName.size());
  middle.remove_suffix(kPartSuffix.size());
  if (middle.size() < 2 || middle.size() > 11 || middle[0] != L'.') return std::nullopt;
  long pid = 0;
  for (wchar_t c : middle.substr(1)) {
    if (c < L'0' || c > L'9') return std::nullopt;
    pid = pid * 10 + (c - L'0');
  }
  // Only the name the launcher writes: no leading zeros, no pid 0.
  if (pid <= 0 || archivePartName(archiveFileName, pid) != fileName) return std::nullopt;
  return pid;
}

std::vector<std::wstring> classDataOptions(const JvmVersion& version, ArchiveUse use,
                                           std::wstring_view path) {
  // Warnings and errors about archives go to standard output by default; the
  // program's output must stay what it is without an archive.
  std::vector<std::wstring> options = {L"-Xlog:cds*=off"};
  const std::wstring file(path);
  if (version.major() >= kFirstAutoCreateMajor) {
    if (use != ArchiveUse::kUseOnly) options.push_back(L"-XX:+AutoCreateSharedArchive");
    options.push_back(platform::quoteArgument(L"-XX:SharedArchiveFile=" + file));
  } else {
    options.push_back(platform::quoteArgument(
        (use == ArchiveUse::kMake ? L"-XX:ArchiveClassesAtExit=" : L"-XX:SharedArchiveFile=") +
        file));
  }
  return options;
}

bool startsAsDynamicArchive(std::string_view firstBytes) {
  if (firstBytes.size() < sizeof kDynamicArchiveMagic) return false;
  for (size_t i = 0; i < sizeof kDynamicArchiveMagic; ++i)
    if (static_cast<unsigned char>(firstBytes[i]) != kDynamicArchiveMagic[i]) return false;
  return true;
}

}  // namespace launcher
