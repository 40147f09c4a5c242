/*
 * Keeps the service's progress under one mutex and lets other threads wait for it. Each setter
 * changes its field under the lock, releases it and wakes all waiters, which then recheck their
 * own conditions in waitUntil. Readiness and record texts are never reset, so a wait for something
 * already seen returns at once.
 */
#include "service/manager/observations.h"

#include <algorithm>

namespace ksvmanager {

using com::varno::service::ControlAgent;

void Observations::setController(com::varno::service::ControlAgent_ptr controller) {
  {
    std::lock_guard lock(mutex_);
    controller_ = ControlAgent::_duplicate(controller);
  }
  changed_.notify_all();
}

// Duplicated under the lock, so the caller's reference stays valid if another registration
// replaces the member.
com::varno::service::ControlAgent_ptr Observations::controller() {
  std::lock_guard lock(mutex_);
  return ControlAgent::_duplicate(controller_.in());
}

void Observations::markReady() {
  {
    std::lock_guard lock(mutex_);
    ready_ = true;
  }
  changed_.notify_all();
}

void Observations::addRecordText(std::string text) {
  {
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(text));
  }
  changed_.notify_all();
}

void Observations::setExitCode(int code) {
  {
    std::lock_guard lock(mutex_);
    exitCode_ = code;
  }
  changed_.notify_all();
}

std::optional<int> Observations::exitCode() {
  std::lock_guard lock(mutex_);
  return exitCode_;
}

// The condition runs with mutex_ held, so it must read the fields directly; calling exitCode() or
// controller() there would lock twice. Returns false when the limit passes first.
bool Observations::waitUntil(std::chrono::milliseconds limit, const std::function<bool()>& seen) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, seen);
}

bool Observations::waitForController(std::chrono::milliseconds limit) {
  return waitUntil(limit, [this] { return !CORBA::is_nil(controller_.in()); });
}

bool Observations::waitForReady(std::chrono::milliseconds limit) {
  return waitUntil(limit, [this] { return ready_; });
}

bool Observations::waitForExit(std::chrono::milliseconds limit) {
  return waitUntil(limit, [this] { return exitCode_.has_value(); });
}

bool Observations::waitForRecord(const std::string& needle, std::chrono::milliseconds limit) {
  return waitUntil(limit, [&] {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const std::string& text) { return text.find(needle) != std::string::npos; });
  });
}

}  // namespace ksvmanager
