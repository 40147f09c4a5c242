#include "service/logger.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "platform/strings.h"
#include "service/standard_error.h"

namespace VarnoServer {
namespace {

constexpr int kInitialThreshold = 7;
// A fresh batch has room for a few records; it grows as a burst fills it.
constexpr size_t kInitialBatchCapacity = 5;
// Halfway through a batch the producer yields once, so that the flusher gets a
// chance to take the batch during a burst.
constexpr size_t kYieldIndex = 25;

std::atomic<int> threshold{kInitialThreshold};

const wchar_t* orEmpty(const wchar_t* text) { return text != nullptr ? text : L""; }

}  // namespace

int logThreshold() { return threshold.load(std::memory_order_relaxed); }
void setLogThreshold(int level) { threshold.store(level, std::memory_order_relaxed); }

Logger& Logger::instance() {
  // Never destroyed: producers on other threads may log while the process exits.
  static Logger* logger = new Logger;
  return *logger;
}

Logger::~Logger() { stop(); }

void Logger::start(com::varno::service::Manager_ptr manager) {
  std::lock_guard<std::mutex> guard(stopMutex_);
  if (started_) return;
  started_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    manager_ = com::varno::service::Manager::_duplicate(manager);
    running_.store(true, std::memory_order_release);
  }
  flusher_ = std::thread([this] { flusherResult_ = flushLoop(); });
}

void Logger::stop() {
  std::lock_guard<std::mutex> guard(stopMutex_);
  bool requested = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_.load(std::memory_order_relaxed) && !stopping_) {
      stopping_ = true;
      running_.store(false, std::memory_order_release);
      requested = true;
    }
  }
  if (requested) workCond_.notify_all();
  // A flusher that failed has ended by itself; it is joined all the same.
  if (flusher_.joinable()) {
    flusher_.join();
    if (requested && flusherResult_ != 0)
      writeStderr("VarnoServer::Logger: flusher terminated abnormaly\n");
  }
  std::lock_guard<std::mutex> lock(mutex_);
  manager_ = com::varno::service::Manager::_nil();
}

void Logger::logEvent(const wchar_t* message, int level, int count, const wchar_t* const* params) {
  try {
    // Without a flusher every event goes to standard error, whatever its level.
    const bool toManager = running();
    if (toManager && level > logThreshold()) return;
    Record record{level, orEmpty(message), {}};
    if (count > 0 && params != nullptr) {
      record.params.reserve(count);
      for (int i = 0; i < count; ++i) record.params.emplace_back(orEmpty(params[i]));
    }
    if (!toManager || !enqueue(record)) writeFallback(record);
  } catch (...) {
    writeStderr("VarnoServer::Logger::logEvent: unknown exception\n");
  }
}

bool Logger::enqueue(Record& record) {
  size_t bytes = record.message.size() * 2;
  for (const std::wstring& param : record.params) bytes += param.size() * 2;
  std::unique_lock<std::mutex> lock(mutex_);
  while (running_.load(std::memory_order_relaxed)) {
    const bool newBatch = batch_.empty();
    if (newBatch) batch_.reserve(kInitialBatchCapacity);
    if (batch_.size() < kMaxBatchRecords && batchBytes_ < kMaxBatchBytes) {
      const size_t index = batch_.size();
      batch_.push_back(std::move(record));
      batchBytes_ += bytes;
      lock.unlock();
      if (newBatch) workCond_.notify_one();
      if (index == kYieldIndex) std::this_thread::yield();
      return true;
    }
    spaceCond_.wait(lock);
  }
  return false;
}

int Logger::flushLoop() {
  for (;;) {
    std::vector<Record> batch;
    com::varno::service::Manager_var manager;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      workCond_.wait(lock, [this] { return !batch_.empty() || stopping_; });
      if (batch_.empty()) return 0;
      batch.swap(batch_);
      batchBytes_ = 0;
      manager = com::varno::service::Manager::_duplicate(manager_);
    }
    spaceCond_.notify_all();
    try {
      com::varno::service::LogRecordSeq records(static_cast<CORBA::ULong>(batch.size()));
      records.length(static_cast<CORBA::ULong>(batch.size()));
      for (CORBA::ULong i = 0; i < records.length(); ++i) {
        const Record& from = batch[i];
        com::varno::service::LogRecord& to = records[i];
        to.level = from.level;
        to.message = from.message.c_str();
        to.params.length(static_cast<CORBA::ULong>(from.params.size()));
        for (CORBA::ULong p = 0; p < to.params.length(); ++p) to.params[p] = from.params[p].c_str();
      }
      manager->log(records);
    } catch (...) {
      failFlusher(std::move(batch));
      return 1;
    }
  }
}

// The manager is gone or refused the batch: from now on events go to standard
// error. The batch that failed and the one being filled are written there too,
// rather than dropped.
void Logger::failFlusher(std::vector<Record> inFlight) {
  std::vector<Record> pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    running_.store(false, std::memory_order_release);
    manager_ = com::varno::service::Manager::_nil();
    pending.swap(batch_);
    batchBytes_ = 0;
  }
  spaceCond_.notify_all();
  writeStderr("Unknown Exception in doFlush()\n");
  for (const Record& record : inFlight) writeFallback(record);
  for (const Record& record : pending) writeFallback(record);
}

void Logger::writeFallback(const Record& record) {
  // A text ends at its first null character, as a C string would.
  std::string line =
      "(" + std::to_string(record.level) + ") " + platform::toUtf8(record.message.c_str());
  for (const std::wstring& param : record.params) line += " # " + platform::toUtf8(param.c_str());
  line += '\n';
  writeStderr(line);
}

}  // namespace VarnoServer
