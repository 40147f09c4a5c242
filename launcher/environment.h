// The environment variables of the launcher: a snapshot of the environment
// taken at first use, ordered by name in UTF-16 code-unit order, looked up by
// exact name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/path_list.h"
#include "platform/strings.h"

namespace launcher {

class Environment {
 public:
  using Table = std::map<std::wstring, std::wstring, platform::Utf16Less>;

  // The process-wide table, built from the environment on first use.
  static Environment& instance();

  // A table of "NAME=value" entries; a later entry replaces an earlier one of
  // the same name, and an entry beginning with "=" has an empty name.
  explicit Environment(const std::vector<std::wstring>& block);

  // The value with %NAME% references expanded; empty when `name` is not set.
  std::wstring get(std::wstring_view name) const;
  // Expands the %NAME% references of a text against this table.
  std::wstring expand(std::wstring_view text) const;
  // The search path: the first variable (in table order) whose name is "path"
  // in any letter case, else "Path"; its value split into entries.
  Path path() const;
  // Every variable in table order, with its value as set (not expanded).
  void forEach(
      const std::function<void(const std::wstring& name, const std::wstring& value)>& visit) const;

  const Table& table() const { return table_; }

 private:
  Table table_;
};

}  // namespace launcher
