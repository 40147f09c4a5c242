#include "service/main_thread_deleter.h"

#include <omniORB4/internal/invoker.h>
#include <omniORB4/omniInternal.h>

namespace VarnoServer {

bool onMainThread() {
  omni_thread* self = omni_thread::self();
  return self != nullptr && self->id() == _OMNI_NS(mainThreadId);
}

// Dedicated-thread tasks are the ones the ORB runs on its main thread, from
// ORB::run and ORB::perform_work.
MainThreadDeleter::MainThreadDeleter() : omniTask(omniTask::DedicatedThread) {}

MainThreadDeleter& MainThreadDeleter::instance() {
  // Never destroyed: the ORB may still hold the task while the process exits.
  static MainThreadDeleter* deleter = new MainThreadDeleter;
  return *deleter;
}

void MainThreadDeleter::deleteOnMainThread(MainThreadDeletable* object) {
  // Without an ORB nothing runs on the main thread any more; nothing else of
  // the servant's can run either, so it goes now.
  if (onMainThread() || _OMNI_NS(orbAsyncInvoker) == nullptr) {
    delete object;
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  object->next_ = head_;
  head_ = object;
  if (!scheduled_) {
    scheduled_ = true;
    _OMNI_NS(orbAsyncInvoker)->insert(this);
  }
}

void MainThreadDeleter::execute() {
  std::lock_guard<std::mutex> lock(mutex_);
  while (head_ != nullptr) {
    MainThreadDeletable* object = head_;
    head_ = object->next_;
    delete object;
  }
  scheduled_ = false;
}

}  // namespace VarnoServer
