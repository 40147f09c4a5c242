// The readings of /proc the worker relies on: its private bytes and the state
// of its parent.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "pdfworker/memory_usage.h"
#include "pdfworker/parent_watch.h"

namespace pdfworker {
namespace {

TEST(ProcStatusTest, PrivateBytesAreAnonymousResidentPlusSwapped) {
  EXPECT_EQ(privateBytesFromStatus("Name:\tx\nRssAnon:\t    1000 kB\nRssFile: 5 kB\nVmSwap:\t  24 kB\n"),
            1024u * 1024u);
  EXPECT_EQ(privateBytesFromStatus("RssAnon:\t2 kB"), 2048u);
  EXPECT_EQ(privateBytesFromStatus("VmRSS:\t2 kB\nRssAnonX: 9 kB\n"), std::nullopt);
  EXPECT_GT(currentPrivateBytes(), 0u);
}

TEST(ProcStatusTest, ProcessState) {
  EXPECT_EQ(processStateFromStat("12 (java) S 1 2"), 'S');
  EXPECT_EQ(processStateFromStat("12 (a) Z) Z 1 2"), 'Z');
  EXPECT_EQ(processStateFromStat("garbage"), std::nullopt);
}

TEST(ProcStatusTest, AliveOnlyForARunningProcess) {
  EXPECT_TRUE(isProcessAlive(::getpid()));
  EXPECT_FALSE(isProcessAlive(0));
  EXPECT_FALSE(isProcessAlive(-1));
  EXPECT_FALSE(isProcessAlive(0x3FFFFFFF));
}

TEST(ProcStatusTest, AZombieIsNotAlive) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, child, &info, WEXITED | WNOWAIT), 0);  // ended, not yet collected
  EXPECT_FALSE(isProcessAlive(child));
  ::waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace pdfworker
