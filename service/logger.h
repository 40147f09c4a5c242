// Sends log events to the manager in batches from a background thread, so that
// a caller of logEvent never waits for the network. While no flusher runs
// (not started, stopped, or failed), events go to standard error instead.
#pragma once

#include <Manager.hh>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

  // The process-wide logger. It lives until the process ends.
  static Logger& instance();

  Logger() = default;
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Starts the flusher thread sending to the manager. Only the first call has
  // an effect: a logger is never restarted.
  void start(com::varno::service::Manager_ptr manager);

  // Sends what is pending, ends the flusher and falls back to standard error.
  void stop();

  // Never throws and never blocks on the network; null texts count as empty.
  void logEvent(const wchar_t* message, int level, int count, const wchar_t* const* params);

  bool running() const { return running_.load(std::memory_order_acquire); }

 private:
  struct Record {
    int level;
    std::wstring message;
    std::vector<std::wstring> params;
  };

  static void writeFallback(const Record& record);
  // Appends to the current batch; false when the flusher is not running.
  bool enqueue(Record& record);
  // The flusher thread's loop; 0 after a normal stop, 1 after a failure.
  int flushLoop();
  void failFlusher(std::vector<Record> inFlight);

  std::mutex stopMutex_;  // serialises start and stop
  std::thread flusher_;
  int flusherResult_ = 0;
  bool started_ = false;

  std::mutex mutex_;  // guards everything below
  com::varno::service::Manager_var manager_;
  bool stopping_ = false;
  std::vector<Record> batch_;
  size_t batchBytes_ = 0;
  std::condition_variable workCond_;
  std::condition_variable spaceCond_;
  std::atomic<bool> running_{false};
};

}  // namespace VarnoServer
