#include "launcher/jvm/fixed_drives.h"

#include <algorithm>
#include <fstream>
#include <sstream>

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

}  // namespace

std::vector<std::wstring> fixedDriveMounts(std::string_view mountsTable) {
  std::vector<std::wstring> mounts = {L"/"};
  std::istringstream lines{std::string(mountsTable)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string source;
    std::string mountPoint;
    if (!(fields >> source >> mountPoint) || !source.starts_with("/dev/")) continue;
    const std::wstring point = platform::toWide(unescapeField(mountPoint));
    if (std::find(mounts.begin(), mounts.end(), point) == mounts.end()) mounts.push_back(point);
  }
  return mounts;
}

std::vector<std::wstring> fixedDrives() {
  std::ifstream file("/proc/self/mounts");
  std::ostringstream table;
  table << file.rdbuf();
  return fixedDriveMounts(table.str());
}

}  // namespace launcher
