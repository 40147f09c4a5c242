// Where a zip entry of a VM pack lands: its stored name is made relative so
// that, taken below the base folder, it cannot name anything outside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// The longest entry name, in characters, that is unpacked.
inline constexpr std::size_t kMaxEntryNameLength = 259;

// Repeats until none applies: a drive ("C:") is dropped; one leading "\" or
// "/" is dropped; everything up to and including the first of "\..\",
// "\../", "/../", "/..\" (looked for in this order) is dropped; a leading
// "..\" or "../" is dropped.
std::wstring sanitizeEntryName(std::wstring_view name);

// The folder steps of a sanitised name ("\" and "/" both separate; empty and
// "." steps are skipped). Nothing when a step is ".." (a name such as "a/.."
// that the rules above leave): such an entry is not unpacked.
std::optional<std::vector<std::string>> entryPathSteps(std::wstring_view sanitizedName);

}  // namespace launcher
