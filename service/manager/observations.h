// What the manager has seen of its service so far, for commands that wait for
// it: the registered controller, the READY event, the texts of the log records
// and the service's end. Written by the ORB's threads and the process watcher,
// read by the command thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ControlAgent.hh"

namespace ksvmanager {

class Observations {
 public:
  void setController(com::varno::service::ControlAgent_ptr controller);
  // A new reference the caller releases; nil before registration.
  com::varno::service::ControlAgent_ptr controller();

  void markReady();
  void addRecordText(std::string text);
  void setExitCode(int code);
  std::optional<int> exitCode();

  bool waitForController(std::chrono::milliseconds limit);
  bool waitForReady(std::chrono::milliseconds limit);
  bool waitForExit(std::chrono::milliseconds limit);
  // Whether a record whose text holds `needle` has arrived, waiting at most `limit`.
  bool waitForRecord(const std::string& needle, std::chrono::milliseconds limit);

 private:
  bool waitUntil(std::chrono::milliseconds limit, const std::function<bool()>& seen);

  std::mutex mutex_;
  std::condition_variable changed_;
  com::varno::service::ControlAgent_var controller_;
  bool ready_ = false;
  std::vector<std::string> records_;
  std::optional<int> exitCode_;
};

}  // namespace ksvmanager
