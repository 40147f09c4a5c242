// Sends log events to the manager in batches from a background thread, so that
// a caller of logEvent never waits for the network. While no flusher runs
// (not started, stopped, or failed), events go to standard error instead.
#pragma once

#include <Manager.hh>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace VarnoServer {

// The threshold the manager sets: an event passes when its level is at most it.
int logThreshold();
void setLogThreshold(int level);

class Logger {
 public:
  // A batch is sent once it holds this many records, or once its text reaches
  // this many bytes (two per wide character of message and parameters).
  static constexpr size_t kMaxBatchRecords = 50;
  static constexpr size_t kMaxBatchBytes = 4096;
  // A batch that is not full waits this long for more records before it is
  // sent, so that a burst travels in few calls: without it the flusher takes
  // each batch at its first record, and on a busy processor it then runs
  // between the producer's records, sending one or two at a time.
  static constexpr std::chrono::milliseconds kGatherWindow{1};

  // The process-wide logger. It lives until the process ends.
  static Logger& instance();

  Logger() = default;
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Starts the flusher thread sending to the manager. Only the first call with
  // a manager has an effect: a logger is never restarted.
  void start(com::varno::service::Manager_ptr manager);

  // Sends what is pending, ends the flusher and falls back to standard error.
  void stop();

  // Never throws and never blocks on the network; null texts count as empty.
  void logEvent(const wchar_t* message, int level, int count, const wchar_t* const* params);

  bool running() const { return running_.load(std::memory_order_acquire); }

 private:
  using Batch = com::varno::service::LogRecordSeq;

  static void writeFallback(const com::varno::service::LogRecord& record);
  static void writeFallback(const Batch& batch);
  // Appends to the current batch; false when the flusher is not running.
  bool enqueue(com::varno::service::LogRecord& record);
  // Whether the current batch takes no more records; the mutex is held.
  bool batchFull() const {
    return batch_ != nullptr && (batch_->length() >= kMaxBatchRecords || batchBytes_ >= kMaxBatchBytes);
  }
  // The flusher thread's loop; 0 after a normal stop, 1 after a failure.
  int flushLoop();
  void failFlusher(const Batch& inFlight);

  std::mutex stopMutex_;  // serialises start and stop
  std::thread flusher_;
  int flusherResult_ = 0;
  bool started_ = false;

  std::mutex mutex_;  // guards everything below
  com::varno::service::Manager_var manager_;
  bool stopping_ = false;
  // The batch being filled: room for every record it may take is reserved
  // when it is made, so appending never copies the records already in it.
  std::unique_ptr<Batch> batch_;
  size_t batchBytes_ = 0;
  std::condition_variable workCond_;
  std::condition_variable spaceCond_;
  std::atomic<bool> running_{false};
};

}  // namespace VarnoServer
