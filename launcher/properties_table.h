// Reads launcher properties files: key=value lines, "\u" escapes, backslash
// continuations, read in text mode one byte per character. Later lines replace
// earlier ones; lookups are exact and case-sensitive. The getters below give
// the launcher's own keys, converted, with their defaults.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "launcher/file_path.h"
#include "platform/strings.h"
#include "platform/text_file.h"

namespace launcher {

class Environment;

// Decodes the escapes of a key or value: "\u" and up to four hexadecimal
// digits give one UTF-16 code unit (no digits give U+0000; a surrogate pair
// written as two escapes gives its code point); a backslash before any other
// character, or at the end, stays as written.
std::wstring decodePropertyText(std::wstring_view text);

class PropertiesTable {
 public:
  using Table = std::map<std::wstring, std::wstring, platform::Utf16Less>;

  // Reads the file into the table. Throws FileException "could not open file
  // for read" with the path when it cannot be opened.
  void load(const FilePath& path);
  // Reads lines from a text stream into the table.
  void read(platform::TextInput& input);

  // The value of `key`, or `fallback` when the key is absent.
  std::wstring get(std::wstring_view key, std::wstring_view fallback = {}) const;
  bool contains(std::wstring_view key) const { return table_.find(key) != table_.end(); }
  void set(std::wstring key, std::wstring value) { table_[std::move(key)] = std::move(value); }
  const Table& table() const { return table_; }

  // The launcher's keys ("ruk." ...), converted.
  std::wstring currentVm() const;
  std::wstring validVmList() const;
  std::wstring jvmHigh() const;
  std::wstring secureFolderCheck() const;
  std::wstring mainClass() const;
  // "ruk.class.path" with its first "$ENV_CLASSPATH$" replaced by the
  // expanded value of CLASSPATH (empty when that is not set).
  std::wstring classPath(const Environment& environment) const;
  std::wstring userDir() const;
  // "Quickmast" by default.
  std::wstring applicationName() const;
  bool verifyMode() const;
  std::wstring verbose() const;
  std::wstring garbageCollectionExtent() const;
  bool garbageCollectionBackgroundThread() const;
  bool debugging() const;
  bool compiler() const;
  // Whether the application's class data is archived and reused between runs.
  bool classDataSharing() const;
  std::wstring additionalOptions() const;
  // Heap sizes in bytes, exact (2048m is 2147483648). Throws TerminalError
  // naming the key and value when the size does not fit 64 bits.
  std::int64_t initialHeapSize() const;
  std::int64_t maximumHeapSize() const;
  bool consolePause() const;
  std::int32_t microsoftVmMinVersion() const;
  // The VM platform preference, a size value; 1 by default.
  std::int64_t launcherPlatform() const;
  std::wstring installerUiDefault() const;

 private:
  std::int64_t sizeOf(std::wstring_view key, std::int64_t fallback) const;

  Table table_;
};

}  // namespace launcher
