/*
 * Starts a child program with the read end of a fresh pipe as its standard input and leaves a
 * watcher thread to poll for its exit. The starting side keeps the write end and afterwards steers
 * the watcher only through two atomic flags.
 */
#include "service/manager/service_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process.h"

namespace ksvmanager {

std::vector<std::string> ServiceProcess::commandLine(const std::vector<std::string>& service,
                                                     const std::string& iorFile) {
  // at(0) throws std::out_of_range on an empty vector, before begin() + 1 would step past its end.
  std::vector<std::string> argv{service.at(0), "-IORFile", iorFile};
  argv.insert(argv.end(), service.begin() + 1, service.end());
  return argv;
}

std::vector<std::string> ServiceProcess::shownCommandLine(std::vector<std::string> argv) {
  // A trailing "-KeyPass" without a value stays as it is, since i + 1 must exist.
  for (size_t i = 0; i + 1 < argv.size(); ++i)
    if (argv[i] == "-KeyPass") argv[i + 1] = "****";
  return argv;
}

int ServiceProcess::start(const std::vector<std::string>& argv) {
  int pipeFds[2];
  // Close-on-exec keeps other children from inheriting the write end, which would hold back end of
  // file.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return errno;
  platform::StartOptions options;
  options.passDescriptors = {{pipeFds[0], 0}};
  int error = 0;
  platform::Process process = platform::startProcess(argv, options, &error);
  close(pipeFds[0]);
  if (!process.valid()) {
    close(pipeFds[1]);
    return error;
  }
  pid_ = process.pid();
  input_ = pipeFds[1];
  // Only the watcher touches the process from now on, so waiting and killing never race.
  watcher_ = std::thread([this, process = std::move(process)]() mutable {
    while (!stopWatching_) {
      if (killRequested_) process.kill();
      if (const auto code = process.waitFor(std::chrono::milliseconds(50))) {
        observations_.setExitCode(*code);
        return;
      }
    }
  });
  return 0;
}

void ServiceProcess::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

ServiceProcess::~ServiceProcess() {
  closeInput();
  // Without this flag the join would last as long as the service runs.
  stopWatching_ = true;
  if (watcher_.joinable()) watcher_.join();
}

}  // namespace ksvmanager
