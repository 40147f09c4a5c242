#include "platform/process.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// Collects a child that its owner stopped waiting for.
void reapLater(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

std::vector<char*> pointersOf(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

int exitCodeOfStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), exitCode_(std::exchange(other.exitCode_, std::nullopt)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = std::exchange(other.pid_, -1);
    exitCode_ = std::exchange(other.exitCode_, std::nullopt);
  }
  return *this;
}

Process::~Process() { release(); }

void Process::release() {
  if (pid_ > 0 && !exitCode_) reapLater(pid_);
  pid_ = -1;
  exitCode_.reset();
}

int Process::wait() {
  if (exitCode_) return *exitCode_;
  int status = 0;
  pid_t r;
  while ((r = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  exitCode_ = r == pid_ ? exitCodeOfStatus(status) : -1;
  return *exitCode_;
}

std::optional<int> Process::waitFor(std::chrono::milliseconds limit) {
  if (exitCode_ || pid_ <= 0) return exitCode_;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) return exitCode_ = exitCodeOfStatus(status);
  if (r < 0 && errno != EINTR) return exitCode_ = -1;
  if (limit.count() <= 0) return std::nullopt;

  const auto deadline = std::chrono::steady_clock::now() + limit;
  const int pidfd = openPidFd(pid_);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000 * 1000)));
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
    }
    r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_ || (r < 0 && errno != EINTR)) {
      exitCode_ = r == pid_ ? exitCodeOfStatus(status) : -1;
      break;
    }
  }
  if (pidfd >= 0) close(pidfd);
  return exitCode_;
}

void Process::kill() {
  if (pid_ > 0 && !exitCode_) ::kill(pid_, SIGKILL);
}

Process startProcess(const std::vector<std::string>& argv, const StartOptions& options, int* error) {
  *error = 0;
  const std::string file = options.executable.value_or(argv.empty() ? std::string() : argv[0]);
  if (argv.empty() || file.empty()) {
    *error = ENOENT;
    return Process();
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int highest = 2;
  for (const auto& [from, to] : options.passDescriptors) {
    posix_spawn_file_actions_adddup2(&actions, from, to);
    highest = std::max(highest, to);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, highest + 1);
  if (!options.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

  // Signals the caller ignores or blocks are reset in the child, except the
  // ignored ones it asks to keep (a handled signal is reset by exec anyway).
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  for (int signal : options.keepIgnoredSignals) sigdelset(&all, signal);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> args = argv;
  std::vector<char*> argp = pointersOf(args);
  std::vector<std::string> env;
  std::vector<char*> envp;
  if (options.environment) {
    env = *options.environment;
    envp = pointersOf(env);
  }
  pid_t pid = -1;
  const bool search = !options.executable && file.find('/') == std::string::npos;
  char* const* envArg = options.environment ? envp.data() : environ;
  const int rc = search ? posix_spawnp(&pid, file.c_str(), &actions, &attr, argp.data(), envArg)
                        : posix_spawn(&pid, file.c_str(), &actions, &attr, argp.data(), envArg);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    *error = rc;
    return Process();
  }
  return Process(pid);
}

}  // namespace platform
