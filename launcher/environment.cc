/*
 * Keeps the environment as a sorted map that is filled once by the constructor and only read
 * afterwards. Values are stored unexpanded and their references are resolved at lookup, so a
 * variable may refer to one that comes later in the block.
 */
#include "launcher/environment.h"

#include "platform/environment_block.h"

namespace launcher {

Environment& Environment::instance() {
  static Environment* environment = new Environment(platform::environmentBlock());
  return *environment;
}

Environment::Environment(const std::vector<std::wstring>& block) {
  for (const std::wstring& entry : block) {
    // "=C:=C:\dir" style entries: the name is empty, the rest is the value.
    const std::size_t equals = entry.empty() || entry[0] == L'=' ? 0 : entry.find(L'=');
    if (equals == std::wstring::npos) {
      table_[entry] = std::wstring();
    } else {
      // Only the first "=" separates: "EQ=x=y" gives the name "EQ" and the value "x=y".
      table_[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
  }
}

std::wstring Environment::get(std::wstring_view name) const {
  const auto found = table_.find(name);
  return found == table_.end() ? std::wstring() : expand(found->second);
}

std::wstring Environment::expand(std::wstring_view text) const {
  return platform::expandEnvironmentStrings(
      text, [this](std::wstring_view name) -> std::optional<std::wstring> {
        const auto found = table_.find(name);
        // An unknown name is reported as nullopt rather than as an empty value, which lets the
        // expansion leave the reference in the text as written.
        if (found == table_.end()) return std::nullopt;
        return found->second;
      });
}

Path Environment::path() const {
  for (const auto& [name, value] : table_)
    if (platform::asciiLower(name) == L"path") return Path(get(name));
  return Path(get(L"Path"));
}

void Environment::forEach(
    const std::function<void(const std::wstring&, const std::wstring&)>& visit) const {
  for (const auto& [name, value] : table_) visit(name, value);
}

}  // namespace launcher
