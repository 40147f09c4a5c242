// JVM specification files: an installer's description of the Java VMs it
// accepts. A file names the executable inside a VM folder ("JVM_EXE:"), where
// such folders may be found (registry values in a PLATFORM_HINT: block, folder
// paths in a PATH_HINT: block) and which system properties a candidate must
// report (the JVM_PROPERTIES block, name=pattern lines). Blocks end with "/:".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/file_path.h"
#include "platform/strings.h"
#include "platform/text_file.h"

namespace launcher {

// Property name to expected-value pattern, ordered by name (UTF-16 code
// units, case-sensitive).
using JvmPropertyTable = std::map<std::wstring, std::wstring, platform::Utf16Less>;

// One parsed file. The same object reads each file of an installer in turn:
// the property table and the hint lists start empty for every file, while a
// key a later file lacks keeps the value an earlier file gave.
class JvmSpec {
 public:
  // Reads the file at `path`. Throws FileException "could not open file for
  // read" with the path when it cannot be opened.
  void load(const FilePath& path);
  // Reads a file's lines (text mode, one byte per character).
  void read(platform::TextInput& input);

  // The value of a recognized key such as "JVM_EXE:" or "DESC:"; empty when
  // no file read so far set it.
  std::wstring value(std::wstring_view key) const;
  // The executable's path relative to a VM folder.
  std::wstring executable() const { return value(L"JVM_EXE:"); }

  const JvmPropertyTable& properties() const { return properties_; }
  const std::vector<std::wstring>& platformHints() const { return platformHints_; }
  const std::vector<std::wstring>& pathHints() const { return pathHints_; }

 private:
  enum class Section { None, Properties, PlatformHints, PathHints };

  void readLine(std::wstring_view line);

  std::map<std::wstring, std::wstring, std::less<>> keyValues_;
  JvmPropertyTable properties_;
  std::vector<std::wstring> platformHints_;
  std::vector<std::wstring> pathHints_;
  Section section_ = Section::None;
};

}  // namespace launcher
