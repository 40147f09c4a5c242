#include "jni/folderpick/dialog_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/process.h"
#include "platform/unique_fd.h"

namespace folderpick {
namespace {

std::string readAll(int fd) {
  std::string data;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      data.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return data;
    }
  }
}

}  // namespace

std::optional<std::string> runFolderDialog(const std::string& helperPath, std::string_view title) {
  int ends[2];
  // Close-on-exec, so that programs other threads start meanwhile do not hold
  // the pipe open; the helper gets its end as kAnswerDescriptor.
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  platform::UniqueFd readEnd(ends[0]);
  platform::UniqueFd writeEnd(ends[1]);

  platform::StartOptions options;
  options.passDescriptors = {{writeEnd.get(), kAnswerDescriptor}};
  int error = 0;
  platform::Process helper =
      platform::startProcess({helperPath, "--", std::string(title)}, options, &error);
  writeEnd.reset();
  if (!helper.valid()) {
    std::fprintf(stderr, "folderpick64: the folder dialog cannot start: %s: %s\n", helperPath.c_str(),
                 std::strerror(error));
    return std::nullopt;
  }

  std::string answer = readAll(readEnd.get());
  const int exitCode = helper.wait();
  if (exitCode == kNotLoaded)
    std::fprintf(stderr,
                 "folderpick64: the folder dialog cannot run: %s could not load its libraries; it needs GTK 3 "
                 "(Debian package libgtk-3-0)\n",
                 helperPath.c_str());
  if (exitCode != kChosen || answer.empty()) return std::nullopt;
  return answer;
}

}  // namespace folderpick
