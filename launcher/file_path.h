// A path value with the file operations the launcher needs. The text is kept
// normalised: "\" and "/" are both accepted and become the host separator "/",
// doubled separators become one (a leading pair, a network name, stays).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace launcher {

class FilePath {
 public:
  FilePath() = default;
  explicit FilePath(std::wstring_view path) { setPath(path); }

  const std::wstring& path() const { return path_; }
  void setPath(std::wstring_view path);

  // The path in UTF-8, for the host's calls.
  std::string hostPath() const;

  // Whether the path names something that exists (a file or a folder).
  bool exists() const;
  bool isDirectory() const;
  // Whether the path names a regular file (links followed): not a folder,
  // and not a device, FIFO or socket, which no program or file read here can be.
  bool isFile() const;
  // Begins with the separator.
  bool isAbsolute() const;

  // The last "." comes after the last separator and is not the name's first
  // character when there is no separator.
  bool hasExtension() const;
  // The text after the last ".", ASCII-lower-cased; empty without extension.
  std::wstring extension() const;
  // The text after the last separator (the whole path when there is none).
  std::wstring name(bool lowerCase = false) const;
  // The text before the last separator ("/" when that is the first
  // character), or `fallback` when there is none.
  std::wstring parent(std::wstring_view fallback) const;
  FilePath parentFile() const { return FilePath(parent(L".")); }

  // The file's size in bytes; 0 when it cannot be examined.
  std::uint64_t size() const;

  // Opens the file as a text stream (CR LF read as LF, 0x1A ends it); only a
  // regular file of at most platform::kMaximumTextFileSize bytes is read.
  // Throws FileException with `failureMessage` when it cannot be, followed by
  // "(not a regular file)" or "(larger than N bytes)" for those refusals.
  std::unique_ptr<platform::TextInput> openForRead(
      std::wstring_view failureMessage = L"windows could not open the file specified") const;
  // Opens the file for writing with the fopen `mode` ("at" appends, creating
  // the file when needed). Throws FileException as openForRead does.
  std::unique_ptr<platform::TextOutput> openForAppend(std::string_view mode) const;

  // A text beginning with "/" unchanged; otherwise its full path against the
  // current directory, "." and ".." removed without following links. There
  // are no short (8.3) names here, so the long form changes nothing.
  static std::wstring fullPath(std::wstring_view path, bool longForm);

 private:
  std::wstring path_;
};

}  // namespace launcher
