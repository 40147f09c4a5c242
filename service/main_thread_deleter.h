// Deletes objects on the ORB's main thread. A servant of a main-thread POA may
// lose its last reference on whatever thread destroys its POA; its destructor
// must still run on the main thread, where the rest of its code runs.
#pragma once

#include <omniORB4/CORBA.h>
#include <omniORB4/omniAsyncInvoker.h>

#include <mutex>

#include "ksv/servant.h"

namespace VarnoServer {

// True on the thread on which the ORB dispatches main-thread upcalls.
bool onMainThread();

class MainThreadDeleter : public omniTask {
 public:
  // The library's one deleter.
  static MainThreadDeleter& instance();

  // Deletes the object now when called on the main thread; otherwise queues it
  // and has the ORB run this task on the main thread the next time the host
  // drives the ORB.
  void deleteOnMainThread(MainThreadDeletable* object);

  // Deletes everything queued. Run by the ORB on the main thread.
  void execute() override;

  MainThreadDeleter();

 private:
  std::mutex mutex_;
  bool scheduled_ = false;
  MainThreadDeletable* head_ = nullptr;
};

}  // namespace VarnoServer
