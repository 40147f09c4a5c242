#include "service/logger.h"

#include <cstdio>
#include <cwchar>
#include <exception>
#include <utility>

#include "platform/strings.h"
#include "service/standard_error.h"

namespace VarnoServer {
namespace {

constexpr int kInitialThreshold = 7;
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
  // The flusher runs exactly while there is a manager to send to: without one,
  // events stay on standard error.
  if (CORBA::is_nil(manager)) return;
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
    // The texts are copied here, outside the lock; the batch then takes them over.
    com::varno::service::LogRecord record;
    record.level = level;
    record.message = orEmpty(message);
    if (count > 0 && params != nullptr) {
      record.params.length(static_cast<CORBA::ULong>(count));
      for (int i = 0; i < count; ++i) record.params[static_cast<CORBA::ULong>(i)] = orEmpty(params[i]);
    }
    if (!toManager || !enqueue(record)) writeFallback(record);
  } catch (...) {
    writeStderr("VarnoServer::Logger::logEvent: unknown exception\n");
  }
}

bool Logger::enqueue(com::varno::service::LogRecord& record) {
  size_t bytes = std::wcslen(record.message.in()) * 2;
  for (CORBA::ULong i = 0; i < record.params.length(); ++i) bytes += std::wcslen(record.params[i].in()) * 2;
  std::unique_lock<std::mutex> lock(mutex_);
  while (running_.load(std::memory_order_relaxed)) {
    const bool newBatch = batch_ == nullptr;
    if (newBatch) batch_ = std::make_unique<Batch>(static_cast<CORBA::ULong>(kMaxBatchRecords));
    if (!batchFull()) {
      const CORBA::ULong index = batch_->length();
      batch_->length(index + 1);
      com::varno::service::LogRecord& slot = (*batch_)[index];
      // Hands the copied texts over without copying them again.
      slot.level = record.level;
      slot.message = record.message._retn();
      const CORBA::ULong paramCount = record.params.length();
      slot.params.replace(paramCount, paramCount, record.params.get_buffer(true), true);
      batchBytes_ += bytes;
      const bool wakeFlusher = newBatch || batchFull();
      lock.unlock();
      if (wakeFlusher) workCond_.notify_one();
      if (index == kYieldIndex) std::this_thread::yield();
      return true;
    }
    spaceCond_.wait(lock);
  }
  return false;
}

int Logger::flushLoop() {
  for (;;) {
    std::unique_ptr<Batch> batch;
    com::varno::service::Manager_var manager;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      workCond_.wait(lock, [this] { return batch_ != nullptr || stopping_; });
      if (batch_ == nullptr) return 0;
      workCond_.wait_for(lock, kGatherWindow, [this] { return batchFull() || stopping_; });
      batch = std::move(batch_);
      batchBytes_ = 0;
      manager = com::varno::service::Manager::_duplicate(manager_);
    }
    spaceCond_.notify_all();
    try {
      manager->log(*batch);
    } catch (...) {
      failFlusher(*batch);
      return 1;
    }
  }
}

// The manager is gone or refused the batch: from now on events go to standard
// error. The batch that failed and the one being filled are written there too,
// rather than dropped.
void Logger::failFlusher(const Batch& inFlight) {
  std::unique_ptr<Batch> pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    running_.store(false, std::memory_order_release);
    manager_ = com::varno::service::Manager::_nil();
    pending = std::move(batch_);
    batchBytes_ = 0;
  }
  spaceCond_.notify_all();
  writeStderr("Unknown Exception in doFlush()\n");
  writeFallback(inFlight);
  if (pending != nullptr) writeFallback(*pending);
}

void Logger::writeFallback(const Batch& batch) {
  for (CORBA::ULong i = 0; i < batch.length(); ++i) writeFallback(batch[i]);
}

void Logger::writeFallback(const com::varno::service::LogRecord& record) {
  // A text ends at its first null character, as a C string would.
  std::string line = "(" + std::to_string(record.level) + ") " + platform::toUtf8(record.message.in());
  for (CORBA::ULong i = 0; i < record.params.length(); ++i) line += " # " + platform::toUtf8(record.params[i].in());
  line += '\n';
  writeStderr(line);
}

}  // namespace VarnoServer
