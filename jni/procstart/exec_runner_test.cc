/*
 * Runs real programs through execAndWait: first a table of commands that end by themselves or
 * cannot be started, then a script that outlives its limit and hands its pid to the test through a
 * file.
 */
#include "jni/procstart/exec_runner.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace procstart {
namespace {

using namespace std::chrono_literals;

TEST(ExecAndWaitTest, ReportsStartErrorsAndExitCodes) {
  struct Case {
    ExecCommand command;
    int error;
    int exitCode;
  };
  // The expected error and exit code are never both set. SIGTERM is 15 on Linux, so the second row
  // expects 143.
  const Case cases[] = {
      {{"/bin/sh", {"sh", "-c", "exit 3"}}, 0, 3},
      {{"/bin/sh", {"sh", "-c", "kill -TERM $$"}}, 0, 128 + SIGTERM},
      {{"/no/such/program", {"program"}}, ENOENT, 0},
      {{"/tmp/", {""}}, EACCES, 0},
      {{"", {""}}, ENOENT, 0},
      {{"sh", {"sh", "-c", "exit 3"}}, ENOENT, 0},  // never searched on PATH
  };
  for (const Case& c : cases) {
    const ExecResult r = execAndWait(c.command, 10s);
    EXPECT_EQ(r.error, c.error) << c.command.executable;
    EXPECT_EQ(r.exitCode, c.exitCode) << c.command.executable;
  }
}

bool processGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  return !stat;  // a zombie keeps its /proc entry until it is collected
}

TEST(ExecAndWaitTest, ProgramOutlivingTheLimitKeepsRunningAndIsCollectedLater) {
  char dir[] = "/tmp/exec_runner_testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string pidFile = std::string(dir) + "/pid";
  // The pid is written under another name and then moved into place, so the polling loop finds
  // either no file or a complete number. exec lets sleep take over the shell's pid, so the pid in
  // the file stays that of the started program.
  const std::string script = "echo $$ > " + pidFile + ".tmp && mv " + pidFile + ".tmp " + pidFile +
                             " && exec sleep 1";

  const ExecResult r = execAndWait({"/bin/sh", {"sh", "-c", script}}, 100ms);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.exitCode, 0);

  pid_t pid = 0;
  // A missing file leaves pid at 0 and the loop tries again, for about 10 s at most.
  for (int i = 0; i < 1000 && pid == 0; ++i) {
    std::ifstream(pidFile) >> pid;
    if (pid == 0) std::this_thread::sleep_for(10ms);
  }
  ASSERT_GT(pid, 0);
  EXPECT_EQ(kill(pid, 0), 0) << "the program was ended at the limit";
  for (int i = 0; i < 1000 && !processGone(pid); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(processGone(pid)) << "the program stayed behind as a zombie";

  std::remove(pidFile.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace procstart
