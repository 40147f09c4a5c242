// Text files read as the Windows C runtime's text mode reads them, on every host
// (properties and specification files are exchanged with that platform): CR LF
// becomes LF and a byte 0x1A ends the file. Files we write hold LF line ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/regular_file.h"

namespace platform {

// The largest text file read: a thousand times a large properties file.
inline constexpr std::uint64_t kMaximumTextFileSize = 16u << 20;

// The characters text-mode reading yields for `bytes`: each CR directly followed
// by LF is dropped, and everything from the first 0x1A on is cut off.
std::string applyTextMode(std::string_view bytes);

// A text stream being read, one byte per character (0 to 255).
class TextInput {
 public:
  // Reads the whole file at `path`, a regular file of at most
  // kMaximumTextFileSize bytes; nothing, with *failure (when given) saying
  // why, when it cannot be read.
  static std::unique_ptr<TextInput> open(const std::string& path, ReadFailure* failure = nullptr);

  // A stream over bytes already in memory; text mode is applied to them.
  explicit TextInput(std::string_view bytes);

  // The next character, or -1 once the end is reached (which then also sets
  // atEnd, as a failed read sets the end-of-file flag of a C stream).
  int get();

  // Characters up to, not including, the next LF; the LF is consumed. The end
  // of the file also ends the line and adds no character.
  std::string readLine();

  // True once a read found no more characters.
  bool atEnd() const { return atEnd_; }

 private:
  std::string text_;
  std::size_t position_ = 0;
  bool atEnd_ = false;
};

// A text stream being written; closed when destroyed.
class TextOutput {
 public:
  // `mode` is an fopen mode; a "t" (text mode, a Windows runtime letter) is
  // accepted and has no effect. Nothing, with *error set, when it cannot be
  // opened.
  static std::unique_ptr<TextOutput> open(const std::string& path, std::string_view mode,
                                          int* error);

  ~TextOutput();
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // Writes the bytes; false when the system refused some of them.
  bool write(std::string_view bytes);
  // Flushes and closes; false when a write or the close failed.
  bool close();

 private:
  explicit TextOutput(std::FILE* file) : file_(file) {}
  std::FILE* file_;
  bool failed_ = false;
};

}  // namespace platform
