#include "platform/forwarded_signals.h"

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kForwarded[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2};

bool isIgnored(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Collects every ended child but `keep` (whose owner collects it), as the
// reaper of a PID namespace must.
void collectEndedChildrenBut(pid_t keep) {
  for (;;) {
    siginfo_t ended{};
    if (waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == 0 ||
        ended.si_pid == keep)
      return;
    waitpid(ended.si_pid, nullptr, WNOHANG);
  }
}

}  // namespace

ForwardedSignals::ForwardedSignals() {
  sigemptyset(&waited_);
  for (int signal : kForwarded)
    if (!isIgnored(signal)) sigaddset(&waited_, signal);
  sigaddset(&waited_, SIGCHLD);
  // An ignored SIGCHLD would have the kernel collect the child unseen and
  // never say it ended.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGCHLD, &byDefault, &previousChildAction_);
  pthread_sigmask(SIG_BLOCK, &waited_, &previousMask_);
}

ForwardedSignals::~ForwardedSignals() {
  const timespec now{};
  while (sigtimedwait(&waited_, nullptr, &now) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  sigaction(SIGCHLD, &previousChildAction_, nullptr);
}

int ForwardedSignals::waitForwarding(Process& child) {
  const bool reaper = getpid() == 1;
  for (;;) {
    if (reaper) collectEndedChildrenBut(child.pid());
    if (child.hasEnded()) return *child.exitCode();
    siginfo_t received{};
    const int signal = sigwaitinfo(&waited_, &received);
    if (signal <= 0 || signal == SIGCHLD) continue;
    if (received.si_code != SI_KERNEL) ::kill(child.pid(), signal);
  }
}

}  // namespace platform
