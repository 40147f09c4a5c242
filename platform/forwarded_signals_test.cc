#include "platform/forwarded_signals.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform {
namespace {

Process started(const std::vector<std::string>& argv) {
  int error = 0;
  Process child = startProcess(argv, {}, &error);
  EXPECT_TRUE(child.valid()) << error;
  return child;
}

// Signals sent to this process with kill(), as a supervisor sends them to the
// launcher, while a child runs: its exit code tells which one reached it.
TEST(ForwardedSignalsTest, PassesEachSignalOnAndReturnsTheChildsExitCode) {
  struct Case {
    std::vector<std::string> child;
    std::vector<int> sent;
    int code;
  };
  const Case cases[] = {
      {{"sleep", "30"}, {SIGTERM}, 128 + SIGTERM},
      {{"sleep", "30"}, {SIGHUP}, 128 + SIGHUP},
      {{"sleep", "30"}, {SIGINT}, 128 + SIGINT},
      {{"sleep", "30"}, {SIGQUIT}, 128 + SIGQUIT},
      {{"sleep", "30"}, {SIGUSR1}, 128 + SIGUSR1},
      {{"sleep", "30"}, {SIGUSR2}, 128 + SIGUSR2},
      {{"sh", "-c", "exit 3"}, {}, 3},
  };
  for (const Case& c : cases) {
    ForwardedSignals forwarded;
    Process child = started(c.child);
    for (int signal : c.sent) ::kill(::getpid(), signal);
    EXPECT_EQ(forwarded.waitForwarding(child), c.code) << c.child.back();
  }
}

TEST(ForwardedSignalsTest, SignalIgnoredBeforehandStaysIgnored) {
  // As nohup leaves SIGHUP: it is neither passed on nor ends this process;
  // the SIGTERM after it is what ends the child.
  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &previous);
  {
    ForwardedSignals forwarded;
    Process child = started({"sleep", "30"});
    ::kill(::getpid(), SIGHUP);
    ::kill(::getpid(), SIGTERM);
    EXPECT_EQ(forwarded.waitForwarding(child), 128 + SIGTERM);
  }
  sigaction(SIGHUP, &previous, nullptr);
}

TEST(ForwardedSignalsTest, SignalsAfterTheChildEndedAreDroppedAndTheMaskComesBack) {
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  {
    ForwardedSignals forwarded;
    Process child = started({"true"});
    EXPECT_EQ(forwarded.waitForwarding(child), 0);
    // Nobody is left to pass it to: it must not end this process either.
    ::kill(::getpid(), SIGTERM);
  }
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGCHLD})
    EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal)) << signal;
}

}  // namespace
}  // namespace platform
