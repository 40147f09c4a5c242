// Signals handed on to a child that runs in the caller's stead. The console
// launcher stands between whoever stops a program (a container runtime, a
// supervisor, a user's kill) and the Java program it started, and those
// signal only the process they started: the launcher. While a
// ForwardedSignals lives, the signals that ask a program to end or to act
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2) wait for the calling
// thread, and waitForwarding() passes each on to the child.
//
// A signal the kernel sent itself (si_code SI_KERNEL) is not passed on: that
// is how a terminal's Ctrl+C, Ctrl+\ and hangup arrive, and the terminal
// sends them to its whole foreground process group, the child included, which
// would otherwise receive each twice. A signal that was ignored when the
// object was made (as nohup ignores SIGHUP) stays ignored and is not passed
// on either.
//
// As process 1 of a PID namespace (a container's entry point) the caller
// receives every process orphaned in the namespace: waitForwarding() then also
// collects every other child that ends, so that none stays a zombie.
//
// Make it in the thread that waits, before the child starts: a signal that
// comes in between waits for waitForwarding(). Threads started earlier must
// block these signals (the reaper threads of Process do).
#pragma once

#include <signal.h>

#include "platform/process.h"

namespace platform {

class ForwardedSignals {
 public:
  ForwardedSignals();
  // Drops the signals that came after the child ended (there is nobody left to
  // pass them to) and gives the signals their earlier mask and SIGCHLD its
  // earlier action.
  ~ForwardedSignals();
  ForwardedSignals(const ForwardedSignals&) = delete;
  ForwardedSignals& operator=(const ForwardedSignals&) = delete;

  // Waits until `child` (a started one) ends, passing signals on to it
  // meanwhile, and returns its exit code (128 + N when signal N ended it).
  int waitForwarding(Process& child);

 private:
  // The signals passed on, and SIGCHLD.
  sigset_t waited_{};
  sigset_t previousMask_{};
  struct sigaction previousChildAction_ {};
};

}  // namespace platform
