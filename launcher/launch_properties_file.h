// The launch properties file: a temporary file, one per launcher process, to
// which the launcher appends escaped "key=value" lines for the Java program
// (the current VM, the environment, the console redirection hint). Its path is
// the second launcher argument the Java program receives. It holds the whole
// environment, so the launcher removes it once the Java program has ended.
#pragma once

#include <string>
#include <string_view>

#include "launcher/file_path.h"

namespace launcher {

class Environment;

// Escapes a text for the file: a backslash is doubled; a character above
// U+007F becomes "\u" and four lower-case hexadecimal digits (a character
// above U+FFFF, its two surrogates so written).
std::wstring escapeLaunchProperty(std::wstring_view text);

// The three lines for each variable, in table order: "ruk.nl.env." with the
// name ASCII-lower-cased, then upper-cased, then "ruk.nl.env.exact_case." with
// it as is, each escaped; each "=" and the escaped, expanded value. Escaped
// lines are ASCII, so they are composed as the bytes the file receives.
std::string environmentLines(const Environment& environment);

// "ruk.nl.current.vm=" and the escaped path of the VM's executable.
std::string currentVmLine(std::wstring_view executablePath);

// The lines that tell the Java side that its output stays on the console.
inline constexpr std::string_view kConsoleRedirectionLines =
    "ruk.control-key=true\nruk.stderr.redirect=console\nruk.stdout.redirect=console\n";

class LaunchPropertiesFile {
 public:
  // The process-wide file, created as "ruk" + a unique suffix in the
  // temporary folder on first use of path() or append().
  static LaunchPropertiesFile& instance();

  // A file at a given path (tests); it is created when appended to.
  explicit LaunchPropertiesFile(FilePath path) : path_(std::move(path)) {}

  // Creates the file when needed. Throws FileException when it cannot be.
  const FilePath& path();

  // Opens the file for appending, writes the lines (escaped, so ASCII), and
  // closes it. Throws FileException when it cannot be opened or written.
  void append(std::string_view lines);

  void appendEnvironmentLines(const Environment& environment) {
    append(environmentLines(environment));
  }
  void appendCurrentVm(std::wstring_view executablePath) { append(currentVmLine(executablePath)); }
  void appendConsoleRedirection() { append(kConsoleRedirectionLines); }

  // Removes the file when it was created; a later use creates a new one.
  void remove();

 private:
  LaunchPropertiesFile() = default;

  FilePath path_;
};

}  // namespace launcher
