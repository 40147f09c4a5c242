// The launcher's console: the window title, the error line and the standard
// streams that the Java process inherits. On this host the console is the
// inherited standard streams themselves; they are never re-opened or closed,
// so output redirected or piped to the launcher reaches the Java program's
// output as well.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace launcher {

class LaunchPropertiesFile;
class MessageTable;
class PropertiesTable;

class Console {
 public:
  static Console& instance();

  // Sets the terminal title (only when standard output is a terminal).
  void setTitle(std::wstring_view title);

  // Writes message 110 ("Quickmast Error"), ": ", the text and a line break to
  // standard error, whole and in one write.
  void errorLine(std::wstring_view text);
  void errorLine(std::wstring_view text, MessageTable& messages);

  // The standard streams the Java process receives.
  int stdInput() const { return platform::kStdInput; }
  int stdOutput() const { return platform::kStdOutput; }
  int stdError() const { return platform::kStdError; }

  // The Ctrl key state; a terminal does not report it, so never down.
  bool isControlKeyDown() const { return platform::isControlKeyDown(); }

  // The console set-up that ends the launcher's construction: the title from
  // "ruk.application.name", the standard streams kept as inherited, and the
  // redirection lines in the launch properties file when the Ctrl key is down.
  void setUp(const PropertiesTable& launcherProperties, LaunchPropertiesFile& launchProperties);
};

// The outcome of the verbosity selection for the value of
// "ruk.nl.java.option.verbose".
struct Verbosity {
  bool verbose = false;
  // Empty, "gc" or "class".
  std::wstring detail;
  // The value was not one of the known words; verbosity is then off.
  bool invalid = false;
};

// Empty: off; "normal" or "all": on; "gc" or "class": on with that detail;
// "none": off; anything else: invalid and off. ASCII letter case is ignored.
Verbosity parseVerbosity(std::wstring_view value);

// parseVerbosity, writing "invalid verbosity selection '<value>', disabling
// verbosity.\n" (the value lower-cased) to standard error for an invalid one.
Verbosity selectVerbosity(std::wstring_view value);

}  // namespace launcher
