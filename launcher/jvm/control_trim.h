// Trimming as the JVM specification files and the Verify output are read:
// every character with a code up to U+0020 (blanks, tabs, line ends and other
// control characters) is removed from both ends.
#pragma once

#include <string_view>

namespace launcher {

inline std::wstring_view trimControls(std::wstring_view text) {
  while (!text.empty() && text.front() <= L' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= L' ') text.remove_suffix(1);
  return text;
}

}  // namespace launcher
