#include "launcher/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/strings.h"

namespace launcher::trace {

namespace detail {
bool enabled = false;
}  // namespace detail

namespace {

int traceDescriptor = STDERR_FILENO;

// Writes all of `text` in as few calls as the descriptor allows: one call for
// a line, so that the lines of launchers sharing a file never interleave.
void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // A trace that cannot be written is given up: it must not change the run.
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void startFromEnvironment() {
  const char* value = std::getenv("RUK_TRACE");
  if (!value || !requested(value)) return;
  detail::enabled = true;
  if (!namesFile(value)) return;
  // Appended to, so that the traces of successive runs (a service restarted,
  // a launcher run again) are all kept; readable by its owner only, since the
  // Java command line it records may carry what the application was given in
  // confidence. Not inherited by the Java process.
  const int fd = ::open(value, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) {
    traceDescriptor = fd;
    return;
  }
  const int error = errno;
  writeAll(STDERR_FILENO, line("trace file", L"cannot open " + quoted(platform::toWide(value)) +
                                                 L" (" + platform::toWide(std::strerror(error)) +
                                                 L"), tracing to standard error"));
}

void event(std::string_view what, std::wstring_view details) {
  if (!detail::enabled) return;
  writeAll(traceDescriptor, line(what, details));
}

}  // namespace launcher::trace
