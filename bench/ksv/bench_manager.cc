#include "bench/ksv/bench_manager.h"

#include <cwchar>
#include <string>

#include "bench/ksv/bench_event.h"

namespace ksvbench {

namespace svc = com::varno::service;

svc::ControlAgent_ptr BenchManager::waitForReady(std::chrono::seconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!changed_.wait_for(lock, limit, [this] { return ready_ && !CORBA::is_nil(controller_.in()); }))
    return svc::ControlAgent::_nil();
  return svc::ControlAgent::_duplicate(controller_.in());
}

void BenchManager::resetEvents() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_ = 0;
  logCalls_ = 0;
}

bool BenchManager::waitForEvents(long n, std::chrono::seconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  awaited_ = n;
  const bool arrived = changed_.wait_for(lock, limit, [this, n] { return events_ >= n; });
  awaited_ = 0;
  return arrived;
}

long BenchManager::logCalls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return logCalls_;
}

void BenchManager::log(const svc::LogRecordSeq& records) {
  static const size_t prefixLength = std::wcslen(kEventPrefix);
  long events = 0;
  for (CORBA::ULong i = 0; i < records.length(); ++i) {
    const CORBA::WChar* message = records[i].message.in();
    if (message != nullptr && std::wcsncmp(message, kEventPrefix, prefixLength) == 0) ++events;
  }
  bool reached = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    reached = awaited_ > 0 && events_ < awaited_ && events_ + events >= awaited_;
    events_ += events;
    ++logCalls_;
  }
  if (reached) changed_.notify_all();
}

void BenchManager::registerController(svc::ControlAgent_ptr controller) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    controller_ = svc::ControlAgent::_duplicate(controller);
  }
  changed_.notify_all();
}

void BenchManager::signalEvent(const char* event) {
  if (event == nullptr || std::string(event) != svc::READY) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready_ = true;
  }
  changed_.notify_all();
}

void BenchManager::unknownProperty() {
  throw svc::NoSuchPropertyException("the benchmark manager has no properties");
}

CORBA::WChar* BenchManager::getConfigPropertyString(const CORBA::WChar*) { unknownProperty(); }
CORBA::Long BenchManager::getConfigPropertyInt(const CORBA::WChar*) { unknownProperty(); }
CORBA::Boolean BenchManager::getConfigPropertyBoolean(const CORBA::WChar*) { unknownProperty(); }
CORBA::Float BenchManager::getConfigPropertyFloat(const CORBA::WChar*) { unknownProperty(); }
void BenchManager::setConfigPropertyBoolean(const CORBA::WChar*, CORBA::Boolean) { unknownProperty(); }
void BenchManager::setConfigPropertyString(const CORBA::WChar*, const CORBA::WChar*) { unknownProperty(); }
void BenchManager::setConfigPropertyInt(const CORBA::WChar*, CORBA::Long) { unknownProperty(); }
void BenchManager::setConfigPropertyFloat(const CORBA::WChar*, CORBA::Float) { unknownProperty(); }
CORBA::WChar* BenchManager::getDeployPropertyString(const CORBA::WChar*, const CORBA::WChar*) {
  unknownProperty();
}

}  // namespace ksvbench
