// The configuration and deployment properties a development manager serves,
// read from a small INI-like file:
//
//   # comment
//   [config]
//   sample.greeting = Hello
//   [deploy]             (deployment properties with an empty qualifier)
//   [deploy production]  (deployment properties with the qualifier "production")
//   sample.url = http://localhost/
//
// Lines before the first section are configuration properties. Names and values
// are trimmed; a later line replaces an earlier one with the same name.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace ksvmanager {

// A property that is missing or does not have the requested type; the text is
// what the manager hands back to the service.
class PropertyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A line of the properties file that is neither a comment, a section nor name=value.
class PropertyFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PropertyStore {
 public:
  // Throws PropertyFileError naming the line number of the first bad line.
  static PropertyStore parse(std::string_view text);

  std::wstring configString(const std::wstring& name) const;
  int32_t configInt(const std::wstring& name) const;
  bool configBoolean(const std::wstring& name) const;
  float configFloat(const std::wstring& name) const;
  std::wstring deployString(const std::wstring& name, const std::wstring& qualifier) const;

  void setConfig(const std::wstring& name, std::wstring value) { config_[name] = std::move(value); }

 private:
  const std::wstring& config(const std::wstring& name) const;

  std::map<std::wstring, std::wstring> config_;
  // Keyed by qualifier, then by name.
  std::map<std::wstring, std::map<std::wstring, std::wstring>> deploy_;
};

}  // namespace ksvmanager
