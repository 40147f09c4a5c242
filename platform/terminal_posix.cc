#include <errno.h>
#include <unistd.h>

#include <string>

#include "platform/terminal.h"

namespace platform {
namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool isTerminal(int fd) {
  return ::isatty(fd) == 1;
}

void setTerminalTitle(std::string_view title) {
  if (!isTerminal(kStdOutput)) return;
  // Control characters would end the sequence early or start another one.
  std::string sequence = "\x1b]0;";
  for (char c : title) sequence += static_cast<unsigned char>(c) < 0x20 || c == '\x7f' ? ' ' : c;
  sequence += '\a';
  writeAll(kStdOutput, sequence);
}

bool writeStandardError(std::string_view bytes) {
  return writeAll(kStdError, bytes);
}

bool isControlKeyDown() {
  return false;
}

void showMessageBox(std::string_view caption, std::string_view text) {
  std::string lines(caption);
  lines += '\n';
  lines.append(text);
  lines += '\n';
  writeStandardError(lines);
}

}  // namespace platform
