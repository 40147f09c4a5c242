/*
 * Runs a Logger against a FakeManager and compares what arrived there, or what was captured from
 * standard error, with what was logged. Tests that need a batch to fill or stay pending hold the
 * manager first, wait until the first batch is in flight, then log more and release. Records are
 * read after stop(), which joins the flusher, so that no delivery is still under way.
 */
#include "service/logger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "service/testing/fake_manager.h"

namespace VarnoServer {
namespace {

using ksvtest::FakeManager;
using ksvtest::ReceivedRecord;

// The threshold belongs to the process, so it is set to 7 before and after each test. Each test
// has its own Logger because one that has been started cannot be started again. logger_ is
// declared after manager_ and so destroyed first: its destructor ends the flusher while the fake
// manager still exists.
class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ksvtest::testOrb();
    setLogThreshold(7);
  }
  void TearDown() override { setLogThreshold(7); }

  void startLogger() {
    com::varno::service::Manager_var ref = manager_.reference();
    // The logger duplicates the reference, so ref may release its own on return.
    logger_.start(ref);
  }

  static void log(Logger& logger, const wchar_t* message, int level = 7) {
    logger.logEvent(message, level, 0, nullptr);
  }

  static std::vector<std::wstring> messages(const std::vector<ReceivedRecord>& records) {
    std::vector<std::wstring> texts;
    for (const ReceivedRecord& r : records) texts.push_back(r.message);
    return texts;
  }

  FakeManager manager_;
  Logger logger_;
};

TEST_F(LoggerTest, WritesFallbackLinesWhenNoFlusherRuns) {
  struct Case {
    int level;
    const wchar_t* message;
    std::vector<const wchar_t*> params;
    const char* line;
  };
  // Level 99 is written although the threshold is 7, since the threshold applies just to events
  // bound for the manager. In the null case "(7) " is followed by an empty message and then " # ",
  // which gives the two spaces.
  const Case cases[] = {
      {7, L"$$$/a/b=Text", {}, "(7) $$$/a/b=Text\n"},
      {7, L"$$$/a/b=^0 went", {L"it"}, "(7) $$$/a/b=^0 went # it\n"},
      {3, L"m", {L"p0", L"p1"}, "(3) m # p0 # p1\n"},
      {99, L"above any threshold", {}, "(99) above any threshold\n"},
      {7, nullptr, {nullptr}, "(7)  # \n"},
      {7, L"caf\u00e9 \u20ac", {L"\U0001F600"}, "(7) caf\xc3\xa9 \xe2\x82\xac # \xf0\x9f\x98\x80\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    logger_.logEvent(c.message, c.level, static_cast<int>(c.params.size()), c.params.data());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
  }
}

TEST_F(LoggerTest, FiltersByThreshold) {
  startLogger();
  log(logger_, L"seven passes", 7);
  log(logger_, L"eight is dropped", 8);
  // The level is compared when an event is logged, not when it is sent, so lowering the threshold
  // here cannot remove "seven passes", even if it is still queued.
  setLogThreshold(3);
  log(logger_, L"seven is dropped now", 7);
  log(logger_, L"three passes", 3);
  logger_.stop();
  EXPECT_EQ(messages(manager_.allRecords()), (std::vector<std::wstring>{L"seven passes", L"three passes"}));
}

TEST_F(LoggerTest, CarriesLevelMessageAndParameters) {
  startLogger();
  const wchar_t* params[] = {L"KsvSample", nullptr, L"last"};
  logger_.logEvent(L"$$$/x/y=^0 ^1 ^2", 5, 3, params);
  logger_.stop();
  const auto records = manager_.allRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, 5);
  EXPECT_EQ(records[0].message, L"$$$/x/y=^0 ^1 ^2");
  // The null parameter arrives as an empty text and keeps its place; dropping it would shift
  // "last" from ^2 to ^1.
  EXPECT_EQ(records[0].params, (std::vector<std::wstring>{L"KsvSample", L"", L"last"}));
}

// A burst while the manager is slow: the producer fills the next batch while
// one is in flight and waits when it is full; nothing is lost or reordered.
TEST_F(LoggerTest, BurstTravelsInBatchesOfAtMostFifty) {
  // Holding before the logger starts makes sure that the very first batch is detained.
  manager_.hold();
  startLogger();
  std::atomic<int> logged{0};
  std::thread producer([&] {
    for (int i = 0; i < 60; ++i) {
      log(logger_, std::to_wstring(i).c_str());
      ++logged;
    }
  });
  manager_.waitForBatches(1);
  // The batch in flight holds at least one event, so fifty more fit meanwhile.
  while (logged < 50) std::this_thread::yield();
  manager_.release();
  producer.join();
  logger_.stop();

  const auto batches = manager_.batches();
  // Sixty records cannot fit in one batch of at most 50, so at least two must arrive.
  EXPECT_GE(batches.size(), 2u);
  std::vector<std::wstring> expected;
  for (int i = 0; i < 60; ++i) expected.push_back(std::to_wstring(i));
  EXPECT_EQ(messages(manager_.allRecords()), expected);
  for (const auto& batch : batches) EXPECT_LE(batch.size(), Logger::kMaxBatchRecords);
}

// A record joins a batch only while the batch's text is under 4,096 bytes.
TEST_F(LoggerTest, BatchClosesOnceItsTextReachesTheByteLimit) {
  manager_.hold();
  startLogger();
  const std::wstring big(1000, L'x');  // 2,000 bytes
  log(logger_, L"first");
  manager_.waitForBatches(1);
  std::thread producer([&] {
    for (int i = 0; i < 4; ++i) log(logger_, big.c_str());
  });
  // While the manager holds the first batch, at most three big records fit in
  // the next one (0, 2000 and 4000 bytes before each); the fourth waits.
  manager_.release();
  producer.join();
  logger_.stop();
  for (const auto& batch : manager_.batches()) {
    size_t bytesBeforeLast = 0;
    // The last record is left out because the limit is tested before a record is added, so the
    // last one may cross it. Three big records are allowed: 4,000 bytes before the third is under
    // 4,096, though the batch ends at 6,000.
    for (size_t i = 0; i + 1 < batch.size(); ++i) bytesBeforeLast += batch[i].message.size() * 2;
    EXPECT_LT(bytesBeforeLast, Logger::kMaxBatchBytes);
  }
  EXPECT_EQ(manager_.allRecords().size(), 5u);
}

TEST_F(LoggerTest, StopDeliversThePendingBatchThenFallsBack) {
  manager_.hold();
  startLogger();
  log(logger_, L"in flight");
  manager_.waitForBatches(1);
  // The flusher has already taken the first batch, so these two go into a new one.
  log(logger_, L"pending 1");
  log(logger_, L"pending 2");
  // stop() waits in join until the held call returns, so it needs its own thread; called here it
  // would keep release() from being reached.
  std::thread stopper([&] { logger_.stop(); });
  manager_.release();
  stopper.join();
  EXPECT_EQ(messages(manager_.allRecords()),
            (std::vector<std::wstring>{L"in flight", L"pending 1", L"pending 2"}));
  EXPECT_FALSE(logger_.running());

  ::testing::internal::CaptureStderr();
  // Level 9 would be filtered out while a flusher runs, so its appearance proves the fallback. The
  // second stop() finds no thread to join and writes nothing.
  log(logger_, L"after stop", 9);
  logger_.stop();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "(9) after stop\n");
}

TEST_F(LoggerTest, WithoutAManagerNoFlusherStarts) {
  // A nil manager makes start() return before it marks the logger as started, which is why the
  // later start still works.
  logger_.start(com::varno::service::Manager::_nil());
  EXPECT_FALSE(logger_.running());
  ::testing::internal::CaptureStderr();
  log(logger_, L"no manager", 9);
  logger_.stop();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "(9) no manager\n");
  // A manager that comes later still starts it.
  startLogger();
  log(logger_, L"to the manager");
  logger_.stop();
  EXPECT_EQ(messages(manager_.allRecords()), std::vector<std::wstring>{L"to the manager"});
}

TEST_F(LoggerTest, ManagerThatRaisesStopsTheFlusherOnce) {
  manager_.failLogCalls();
  ::testing::internal::CaptureStderr();
  startLogger();
  log(logger_, L"refused");
  while (logger_.running()) std::this_thread::yield();
  log(logger_, L"later", 9);
  // running() turns false before the flusher writes its failure lines, so the join in stop() is
  // needed before the captured text is read.
  logger_.stop();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Equal first and last positions mean the text occurs at most once; the next check rules out
  // that both are npos.
  EXPECT_EQ(err.find("Unknown Exception in doFlush()\n"), err.rfind("Unknown Exception in doFlush()\n"));
  EXPECT_NE(err.find("Unknown Exception in doFlush()\n"), std::string::npos);
  EXPECT_NE(err.find("(7) refused\n"), std::string::npos) << "the refused event is not dropped";
  EXPECT_NE(err.find("(9) later\n"), std::string::npos);
  // That message needs a stop() that itself asked the flusher to end. Here the failure had already
  // cleared the running flag, so stop() just joins.
  EXPECT_EQ(err.find("abnormaly"), std::string::npos);
}

TEST_F(LoggerTest, ManyThreadsLoseNothing) {
  startLogger();
  constexpr int kThreads = 8;
  constexpr int kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) log(logger_, (std::to_wstring(t) + L":" + std::to_wstring(i)).c_str());
    });
  }
  for (std::thread& t : threads) t.join();
  logger_.stop();

  // Each thread's events arrive complete and in the order it logged them.
  std::vector<int> next(kThreads, 0);
  // Threads may interleave freely, but "3:17" must be the next record of thread 3 when next[3] is
  // 17. The final count of 200 per thread also catches records missing from the end.
  for (const ReceivedRecord& r : manager_.allRecords()) {
    const size_t colon = r.message.find(L':');
    const int t = std::stoi(r.message.substr(0, colon));
    EXPECT_EQ(std::stoi(r.message.substr(colon + 1)), next[t]++);
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kEach);
  for (const auto& batch : manager_.batches()) EXPECT_LE(batch.size(), Logger::kMaxBatchRecords);
}

TEST_F(LoggerTest, VeryLongTextTravelsAlone) {
  // 200,000 bytes by the logger's count, far over the limit. An empty batch still accepts it,
  // because fullness is judged by what the batch already holds.
  const std::wstring huge(100000, L'y');
  manager_.hold();
  startLogger();
  log(logger_, L"first");
  manager_.waitForBatches(1);
  log(logger_, huge.c_str());
  // The batch holding the long text is over the byte limit: this one waits.
  std::thread producer([&] { log(logger_, L"after"); });
  manager_.release();
  producer.join();
  logger_.stop();
  const auto batches = manager_.batches();
  ASSERT_EQ(batches.size(), 3u);
  ASSERT_EQ(batches[1].size(), 1u);
  EXPECT_EQ(batches[1][0].message, huge);
  EXPECT_EQ(messages(batches[2]), std::vector<std::wstring>{L"after"});
}

}  // namespace
}  // namespace VarnoServer
