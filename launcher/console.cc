/*
 * Writes the launcher's title and error text to the terminal and turns a verbosity word into
 * flags. Text stays wide until it is about to be written, when it is converted to UTF-8. The parse
 * itself has no output; reporting a bad word is left to the selecting function built on it.
 */
#include "launcher/console.h"

#include <cstdio>

#include "launcher/launch_properties_file.h"
#include "launcher/message_table.h"
#include "launcher/properties_table.h"
#include "platform/strings.h"

namespace launcher {

Console& Console::instance() {
  // The object is never deleted, so code running during static destruction can still use it.
  static Console* console = new Console();
  return *console;
}

void Console::setTitle(std::wstring_view title) {
  platform::setTerminalTitle(platform::toUtf8(title));
}

void Console::errorLine(std::wstring_view text) {
  errorLine(text, MessageTable::instance());
}

void Console::errorLine(std::wstring_view text, MessageTable& messages) {
  std::wstring line = messages.get(kMessageErrorCaption);
  line += L": ";
  line += text;
  line += L"\n";
  // Whatever the launcher printed before goes out first.
  std::fflush(stdout);
  platform::writeStandardError(platform::toUtf8(line));
}

void Console::setUp(const PropertiesTable& launcherProperties,
                    LaunchPropertiesFile& launchProperties) {
  const bool controlKeyDown = isControlKeyDown();
  setTitle(launcherProperties.applicationName());
  // The standard streams stay as inherited: the Java process writes where the
  // launcher's own output goes, redirected or not.
  if (controlKeyDown) launchProperties.appendConsoleRedirection();
}

Verbosity parseVerbosity(std::wstring_view value) {
  Verbosity verbosity;
  if (value.empty()) return verbosity;
  const std::wstring lower = platform::asciiLower(value);
  if (lower == L"normal" || lower == L"all") {
    verbosity.verbose = true;
  } else if (lower == L"gc" || lower == L"class") {
    verbosity.verbose = true;
    // Stores the lower-cased word, so "GC" gives the detail "gc".
    verbosity.detail = lower;
  } else if (lower != L"none") {
    // verbose stays false, so a caller checking only that flag treats an unknown word like "none".
    // The value is compared whole: " gc" with its leading blank ends up here.
    verbosity.invalid = true;
  }
  return verbosity;
}

Verbosity selectVerbosity(std::wstring_view value) {
  const Verbosity verbosity = parseVerbosity(value);
  if (verbosity.invalid) {
    const std::string warning = "invalid verbosity selection '" +
                                platform::toUtf8(platform::asciiLower(value)) +
                                "', disabling verbosity.\n";
    // Without the flush, text still buffered in stdout could show up after the warning when both
    // streams share a destination.
    std::fflush(stdout);
    platform::writeStandardError(warning);
  }
  return verbosity;
}

}  // namespace launcher
