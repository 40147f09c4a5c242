#include "launcher/jvm/fixed_drives.h"

#include <algorithm>

#include "platform/regular_file.h"
#include "platform/strings.h"

namespace launcher {

namespace {

// A field of the mounts table with its \ooo escapes (blank, tab, newline,
// backslash) decoded.
std::string unescapeField(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() &&
        std::all_of(field.begin() + i + 1, field.begin() + i + 4, [](char c) { return c >= '0' && c <= '7'; })) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// The first two blank-separated fields of a line of the mounts table.
bool sourceAndMountPoint(std::string_view line, std::string_view* source, std::string_view* mountPoint) {
  std::string_view* const fields[] = {source, mountPoint};
  for (std::string_view* field : fields) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
    *field = line.substr(0, end);
    line.remove_prefix(end);
  }
  return true;
}

// Far above any real mounts table; a larger one is not read.
constexpr std::uint64_t kMountsTableLimit = 16 * 1024 * 1024;

}  // namespace

std::vector<std::wstring> fixedDriveMounts(std::string_view mountsTable) {
  std::vector<std::wstring> mounts = {L"/"};
  while (!mountsTable.empty()) {
    const std::size_t end = std::min(mountsTable.find('\n'), mountsTable.size());
    const std::string_view line = mountsTable.substr(0, end);
    mountsTable.remove_prefix(std::min(end + 1, mountsTable.size()));
    std::string_view source;
    std::string_view mountPoint;
    if (!sourceAndMountPoint(line, &source, &mountPoint) || !source.starts_with("/dev/")) continue;
    const std::wstring point = platform::toWide(unescapeField(mountPoint));
    if (std::find(mounts.begin(), mounts.end(), point) == mounts.end()) mounts.push_back(point);
  }
  return mounts;
}

// Read without iostreams: they would bring the locale machinery, and its
// start-up relocations, into every run of the launcher.
std::vector<std::wstring> fixedDrives() {
  return fixedDriveMounts(platform::readRegularFile("/proc/self/mounts", kMountsTableLimit).value_or(""));
}

}  // namespace launcher
