#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

// A child started with a parent-death signal is set up by other code (fork)
// than one without (posix_spawn): what both must do is tested both ways.
constexpr int kBothWaysOfStarting[] = {0, SIGTERM};

TEST(ProcessTest, ReturnsTheExitCodeAndSignals) {
  struct Case {
    std::vector<std::string> argv;
    int code;
  };
  const Case cases[] = {
      {{"true"}, 0},
      {{"sh", "-c", "exit 3"}, 3},
      {{"sh", "-c", "kill -9 $$"}, 128 + 9},
  };
  for (const Case& c : cases) {
    int error = -1;
    Process p = startProcess(c.argv, {}, &error);
    ASSERT_TRUE(p.valid()) << c.argv.back();
    EXPECT_EQ(error, 0);
    EXPECT_EQ(p.wait(), c.code) << c.argv.back();
  }
}

TEST(ProcessTest, KeepsAnIgnoredHangupOnlyWhenAsked) {
  // The child sends itself SIGHUP: ignored, it goes on to exit 7.
  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &previous);
  struct Case {
    std::vector<int> keep;
    int code;
  };
  const Case cases[] = {{{SIGHUP}, 7}, {{}, 128 + SIGHUP}};
  for (const Case& c : cases) {
    for (int deathSignal : kBothWaysOfStarting) {
      StartOptions options;
      options.keepIgnoredSignals = c.keep;
      options.parentDeathSignal = deathSignal;
      int error = 0;
      Process p = startProcess({"sh", "-c", "kill -HUP $$; exit 7"}, options, &error);
      ASSERT_TRUE(p.valid());
      EXPECT_EQ(p.wait(), c.code) << c.keep.size() << " " << deathSignal;
    }
  }
  sigaction(SIGHUP, &previous, nullptr);
}

TEST(ProcessTest, ReportsErrnoForWhatCannotStart) {
  StartOptions missingDir;
  missingDir.workingDirectory = "/no/such/folder";
  struct Case {
    std::vector<std::string> argv;
    StartOptions options;
  };
  StartOptions bareExecutable;
  bareExecutable.executable = "true";  // a given file is never searched on PATH
  const Case cases[] = {
      {{"/no/such/program"}, {}},
      {{"no-such-program-on-path"}, {}},
      {{"true"}, missingDir},
      {{"true"}, bareExecutable},
  };
  for (const Case& c : cases) {
    for (int deathSignal : kBothWaysOfStarting) {
      StartOptions options = c.options;
      options.parentDeathSignal = deathSignal;
      int error = 0;
      Process p = startProcess(c.argv, options, &error);
      EXPECT_FALSE(p.valid());
      EXPECT_EQ(error, ENOENT) << c.argv[0] << " " << deathSignal;
    }
  }
}

// A given executable is what starts; argv[0] is only the name the program sees.
TEST(ProcessTest, StartsTheGivenExecutableUnderTheNameInArgv) {
  StartOptions options;
  options.executable = "/bin/sleep";
  int error = 0;
  Process p = startProcess({"napping", "30"}, options, &error);
  ASSERT_TRUE(p.valid()) << error;
  // posix_spawn returns while the kernel is still setting up the program's
  // arguments: its command line reads empty until then.
  auto commandLine = [&] {
    std::ifstream in("/proc/" + std::to_string(p.pid()) + "/cmdline");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::string seen = commandLine();
  for (int i = 0; i < 500 && seen.empty(); ++i, seen = commandLine()) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(seen, std::string("napping\0" "30\0", 11));
  p.kill();
  p.wait();
}

TEST(ProcessTest, UsesWorkingDirectoryAndEnvironment) {
  char path[] = "/tmp/proc_testXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  for (int deathSignal : kBothWaysOfStarting) {
    StartOptions options;
    options.workingDirectory = "/usr";
    options.environment = std::vector<std::string>{"GREETING=hello"};
    options.parentDeathSignal = deathSignal;
    int error = 0;
    Process p = startProcess({"/bin/sh", "-c", std::string("echo \"$PWD $GREETING\" > ") + path}, options,
                             &error);
    ASSERT_TRUE(p.valid()) << deathSignal;
    EXPECT_EQ(p.wait(), 0);
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "/usr hello") << deathSignal;
  }
  unlink(path);
}

TEST(ProcessTest, BoundedWaitThenKill) {
  int error = 0;
  Process p = startProcess({"sleep", "30"}, {}, &error);
  ASSERT_TRUE(p.valid());
  EXPECT_FALSE(p.waitFor(50ms).has_value());
  EXPECT_FALSE(p.hasEnded());
  p.kill();
  EXPECT_EQ(p.waitFor(10s), 128 + 9);
  EXPECT_EQ(p.exitCode(), 128 + 9);
}

TEST(ProcessTest, ReleasedChildIsReapedNotLeftAZombie) {
  int error = 0;
  pid_t pid;
  {
    Process p = startProcess({"sh", "-c", "sleep 0.2"}, {}, &error);
    ASSERT_TRUE(p.valid());
    pid = p.pid();
  }  // destroyed while the child still runs
  // Once the reaper has collected it, the pid is no longer our child.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD) break;
    std::this_thread::sleep_for(50ms);
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content.find(") Z "), std::string::npos) << content;
}

TEST(ProcessTest, OtherDescriptorsAreNotInherited) {
  int fd = open("/dev/null", O_RDONLY);  // not close-on-exec
  ASSERT_GE(fd, 3);
  for (int deathSignal : kBothWaysOfStarting) {
    StartOptions options;
    options.parentDeathSignal = deathSignal;
    int error = 0;
    std::string probe = "test -e /proc/self/fd/" + std::to_string(fd);
    Process p = startProcess({"sh", "-c", probe}, options, &error);
    ASSERT_TRUE(p.valid());
    EXPECT_NE(p.wait(), 0) << deathSignal;
  }
  close(fd);
}

// The parent-death signal follows the thread that started the child: when it
// ends, the child is signalled although the process goes on.
TEST(ProcessTest, ParentDeathSignalReachesTheChildWhenItsStarterEnds) {
  StartOptions options;
  options.parentDeathSignal = SIGTERM;
  Process child;
  std::thread starter([&] {
    int error = 0;
    child = startProcess({"sleep", "60"}, options, &error);
  });
  starter.join();
  ASSERT_TRUE(child.valid());
  EXPECT_EQ(child.waitFor(10s), 128 + SIGTERM);
  child.kill();
}

TEST(ProcessTest, NewProcessGroupIsLedByTheChild) {
  for (int deathSignal : kBothWaysOfStarting) {
    for (bool newGroup : {false, true}) {
      StartOptions options;
      options.parentDeathSignal = deathSignal;
      options.newProcessGroup = newGroup;
      int error = 0;
      Process p = startProcess({"sleep", "60"}, options, &error);
      ASSERT_TRUE(p.valid());
      EXPECT_EQ(getpgid(p.pid()), newGroup ? p.pid() : getpgrp()) << deathSignal;
      p.kill();
      p.wait();
    }
  }
}

}  // namespace
}  // namespace platform
