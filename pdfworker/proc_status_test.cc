// The readings of /proc the worker relies on: its private bytes and the state
// of its parent.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "pdfworker/memory_usage.h"
#include "pdfworker/parent_watch.h"

namespace pdfworker {
namespace {

// RssAnon and VmSwap are added and turned into bytes: 1000 kB + 24 kB = 1024 kB. RssFile stays out
// of the sum.
TEST(ProcStatusTest, PrivateBytesAreAnonymousResidentPlusSwapped) {
  EXPECT_EQ(privateBytesFromStatus("Name:\tx\nRssAnon:\t    1000 kB\nRssFile: 5 kB\nVmSwap:\t  24 kB\n"),
            1024u * 1024u);
  // A missing VmSwap line counts as zero, and the last line needs no newline.
  EXPECT_EQ(privateBytesFromStatus("RssAnon:\t2 kB"), 2048u);
  // RssAnonX only begins like the wanted key, so it must not match.
  EXPECT_EQ(privateBytesFromStatus("VmRSS:\t2 kB\nRssAnonX: 9 kB\n"), std::nullopt);
  EXPECT_GT(currentPrivateBytes(), 0u);
}

TEST(ProcStatusTest, ParentFromStat) {
  EXPECT_EQ(parentPidFromStat("12 (java) S 1 2"), 1);
  // The command here is "a) Z". Only a reading from the last ") " finds state Z and then parent
  // 345.
  EXPECT_EQ(parentPidFromStat("12 (a) Z) Z 345 2"), 345);
  EXPECT_EQ(parentPidFromStat("12 (x) S"), std::nullopt);
  EXPECT_EQ(parentPidFromStat("garbage"), std::nullopt);
}

TEST(ProcStatusTest, DescendantsReachEveryLevelOnly) {
  // 10 -> 11 -> 12 -> 13, 10 -> 14; 20 is another tree; 30 <-> 31 a cycle.
  const std::vector<std::pair<int, int>> parents = {
      {11, 10}, {12, 11}, {13, 12}, {14, 10}, {20, 1}, {21, 20}, {30, 31}, {31, 30}};
  std::vector<int> found = descendantsOf(10, parents);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<int>{11, 12, 13, 14}));
  EXPECT_TRUE(descendantsOf(13, parents).empty());
  // In the cycle the walk must end, and the starting process is not its own descendant.
  EXPECT_EQ(descendantsOf(30, parents), std::vector<int>{31});
}

TEST(ProcStatusTest, ChildrensPrivateBytesCount) {
  // A child that touches 32 MB of its own memory, then waits to be read.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const uint64_t alone = currentPrivateBytes();
  const pid_t child = ::fork();
  if (child == 0) {
    // Filling the block with ones writes to its pages, which makes them resident.
    std::vector<char> block(32 << 20, 1);
    (void)!::write(ready[1], block.data(), 1);
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  char byte;
  // The child writes its byte only after filling the block, so this read holds the measurement
  // back until the memory is in use.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  // 30 of the 32 MB are asked for, which leaves some slack between the two readings.
  EXPECT_GE(currentPrivateBytes(), alone + (30u << 20));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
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
  // 0x3FFFFFFF lies above the largest pid Linux hands out, so it names no process.
  EXPECT_FALSE(isProcessAlive(0x3FFFFFFF));
}

TEST(ProcStatusTest, AZombieIsNotAlive) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  siginfo_t info{};
  // WNOWAIT leaves the child a zombie. kill(pid, 0) still succeeds on it, so only the state letter
  // can make isProcessAlive false.
  ASSERT_EQ(::waitid(P_PID, child, &info, WEXITED | WNOWAIT), 0);  // ended, not yet collected
  EXPECT_FALSE(isProcessAlive(child));
  ::waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace pdfworker
