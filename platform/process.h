// Child processes: start a program with an argument vector, inheriting the
// standard streams and (unless given) the environment and working directory;
// wait for it, with or without a limit, and read its exit code.
//
// A child killed by a signal reports 128 + the signal number. A Process that is
// destroyed before its child ended hands the child to a reaper thread, so that a
// long-running host (a JVM, a service) never collects zombies.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct StartOptions {
  // The file to start, when it is not argv[0]; never searched on PATH, as a
  // process created with an application name is not. argv[0] is then only
  // what the program sees as its name.
  std::optional<std::string> executable;
  // Empty: the caller's working directory.
  std::string workingDirectory;
  // Unset: the caller's environment. Otherwise "NAME=value" entries.
  std::optional<std::vector<std::string>> environment;
  // Descriptors to hand to the child: {caller's fd, child's fd}. Every other
  // descriptor above 2 is closed in the child.
  std::vector<std::pair<int, int>> passDescriptors;
  // Signals that stay ignored in the child when the caller ignores them (as
  // nohup expects of SIGHUP). Every other signal starts with its default action.
  std::vector<int> keepIgnoredSignals;
  // The child leads a process group of its own, so that one signal reaches it
  // and every process it starts.
  bool newProcessGroup = false;
  // 0, or the signal the child receives when the thread that started it ends,
  // however it ends (the whole caller killed included). That thread must then
  // outlive its wish to keep the child: a service's worker that waits for it.
  int parentDeathSignal = 0;
};

class Process {
 public:
  Process() = default;
  explicit Process(pid_t pid) : pid_(pid) {}
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  bool valid() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Waits until the child ends and returns its exit code.
  int wait();
  // Waits at most `limit`; the exit code, or nothing when it still runs.
  std::optional<int> waitFor(std::chrono::milliseconds limit);
  // Whether the child has ended (collects it when it has).
  bool hasEnded() { return waitFor(std::chrono::milliseconds(0)).has_value(); }
  // The exit code once the child has been collected.
  std::optional<int> exitCode() const { return exitCode_; }
  // Sends SIGKILL (TerminateProcess) unless the child has been collected.
  void kill();
  // Gives up ownership: the child is collected by a reaper thread when it ends.
  void release();

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// Starts options.executable, else argv[0] (searched on PATH when it holds no
// '/'), with `argv`. On failure
// returns an invalid Process and sets *error to the errno value (ENOENT = 2 when
// the program or the working directory does not exist).
Process startProcess(const std::vector<std::string>& argv, const StartOptions& options, int* error);

// Exit code of a wait status: the code, or 128 + signal.
int exitCodeOfStatus(int status);

}  // namespace platform
