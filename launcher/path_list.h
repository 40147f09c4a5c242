// A list of paths: a class path or the PATH variable. Entries are read
// separated by ";" (the format of the launcher's files) or ":" (the host's
// list separator); empty entries are dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launcher {

class Path : public std::vector<std::wstring> {
 public:
  // The characters that separate entries when a list is read.
  static constexpr std::wstring_view kSeparators = L";:";

  Path() = default;
  explicit Path(std::wstring_view text);
  virtual ~Path() = default;
  Path(const Path&) = default;
  Path& operator=(const Path&) = default;
  Path(Path&&) = default;
  Path& operator=(Path&&) = default;

  // The entries joined by `separator`: "a;b" for the entries a and b, empty
  // without entries. No separator at either end and no empty entry (one a
  // caller added is left out): a VM reads an empty class path entry as the
  // current folder.
  std::wstring toString(wchar_t separator = L';') const;
};

}  // namespace launcher
