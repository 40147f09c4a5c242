// The console of a console program, on a host where the console is simply the
// inherited standard streams. They are never re-opened or closed, so output
// that is redirected or piped stays redirected for the programs we start.
#pragma once

#include <string_view>

namespace platform {

// File descriptors of the standard streams.
inline constexpr int kStdInput = 0;
inline constexpr int kStdOutput = 1;
inline constexpr int kStdError = 2;

// Whether `fd` is a terminal.
bool isTerminal(int fd);

// Sets the terminal's window title (OSC 0) when standard output is a
// terminal; otherwise does nothing, so redirected output holds no escapes.
void setTerminalTitle(std::string_view title);

// Writes the bytes to standard error as they are, whether or not it is a
// terminal; short writes are continued. False when the system refused them.
bool writeStandardError(std::string_view bytes);

// Whether the Ctrl key is held down. A terminal does not report key states to
// a program, so this is always false here.
bool isControlKeyDown();

// A message box: the caption and the text as lines on standard error.
void showMessageBox(std::string_view caption, std::string_view text);

}  // namespace platform
