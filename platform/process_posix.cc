#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// Collects a child that its owner stopped waiting for. The thread blocks
// every signal, so that a signal meant for the process never ends it there
// (ForwardedSignals waits for its signals in the thread that made it).
void reapLater(pid_t pid) {
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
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

// What a child started with fork() does before exec; prepared beforehand, so
// that the child makes system calls only.
struct ChildPlan {
  const char* file;
  char* const* argv;
  char* const* envp;
  bool search;
  const StartOptions* options;
  int highestDescriptor;
  pid_t parent;
};

// Writes errno to `report` (the parent's end of the pipe) and ends the child.
[[noreturn]] void reportErrnoAndExit(int report) {
  const int error = errno;
  while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// The child's side of startWithFork: the same set-up posix_spawn makes in
// startProcess, plus the process group and the parent-death signal. On
// failure writes errno to `report` and ends.
[[noreturn]] void execChild(const ChildPlan& plan, int report) {
  const StartOptions& options = *plan.options;
  auto fail = [&report] { reportErrnoAndExit(report); };
  if (options.newProcessGroup && setpgid(0, 0) < 0) fail();
  if (options.parentDeathSignal != 0) {
    if (prctl(PR_SET_PDEATHSIG, options.parentDeathSignal) < 0) fail();
    // The parent ended before the signal was armed: nobody wants the child.
    if (getppid() != plan.parent) _exit(127);
  }
  // The report pipe moves above every descriptor the child receives and, as
  // every other descriptor above them, closes at exec.
  report = fcntl(report, F_DUPFD_CLOEXEC, plan.highestDescriptor + 1);
  if (report < 0) _exit(127);
  for (const auto& [from, to] : options.passDescriptors)
    if (dup2(from, to) < 0) fail();
  if (close_range(static_cast<unsigned>(plan.highestDescriptor) + 1, ~0U, CLOSE_RANGE_CLOEXEC) < 0) fail();
  if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) < 0) fail();
  struct sigaction current {}, byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    const bool keep = std::find(options.keepIgnoredSignals.begin(), options.keepIgnoredSignals.end(), signal) !=
                      options.keepIgnoredSignals.end();
    if (sigaction(signal, nullptr, &current) < 0) continue;
    if (keep && current.sa_handler == SIG_IGN) continue;
    sigaction(signal, &byDefault, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (plan.search)
    execvpe(plan.file, plan.argv, plan.envp);
  else
    execve(plan.file, plan.argv, plan.envp);
  reportErrnoAndExit(report);
}

// Starts the child with fork(), for what posix_spawn cannot set up: the
// parent-death signal. *error as for startProcess.
Process startWithFork(const ChildPlan& plan, int* error) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) < 0) {
    *error = errno;
    return Process();
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    execChild(plan, report[1]);
  }
  close(report[1]);
  if (pid < 0) {
    *error = errno;
    close(report[0]);
    return Process();
  }
  int childError = 0;
  ssize_t got;
  while ((got = read(report[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof childError)) {
    Process failed(pid);
    failed.wait();
    *error = childError;
    return Process();
  }
  return Process(pid);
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
  int highest = 2;
  for (const auto& [from, to] : options.passDescriptors) highest = std::max(highest, to);
  std::vector<std::string> args = argv;
  std::vector<char*> argp = pointersOf(args);
  std::vector<std::string> env;
  std::vector<char*> envp;
  if (options.environment) {
    env = *options.environment;
    envp = pointersOf(env);
  }
  const bool search = !options.executable && file.find('/') == std::string::npos;
  char* const* envArg = options.environment ? envp.data() : environ;
  if (options.parentDeathSignal != 0)
    return startWithFork({file.c_str(), argp.data(), envArg, search, &options, highest, getpid()}, error);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const auto& [from, to] : options.passDescriptors) posix_spawn_file_actions_adddup2(&actions, from, to);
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
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (options.newProcessGroup) {
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = -1;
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
