// The service process the manager starts: the program with "-IORFile FILE"
// and its own arguments, a pipe on its standard input that the manager closes
// to end it, and a watcher that records its exit code.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "service/manager/observations.h"

namespace ksvmanager {

class ServiceProcess {
 public:
  explicit ServiceProcess(Observations& observations) : observations_(observations) {}
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  // The service's argument vector: program, "-IORFile", iorFile, arguments.
  static std::vector<std::string> commandLine(const std::vector<std::string>& service, const std::string& iorFile);

  // The argument vector as the manager shows it: the value of "-KeyPass" (a
  // password, merely Base64-encoded) is replaced by "****".
  static std::vector<std::string> shownCommandLine(std::vector<std::string> argv);

  // Returns the errno value of a failed start, 0 on success.
  int start(const std::vector<std::string>& argv);
  bool running() const { return pid_ > 0; }
  int pid() const { return pid_; }
  // Closes the write end of the standard-input pipe; the service sees end of file.
  void closeInput();
  // Kills the service if it still runs.
  void kill() { killRequested_ = true; }

 private:
  Observations& observations_;
  int pid_ = -1;
  int input_ = -1;
  std::atomic<bool> killRequested_{false};
  std::atomic<bool> stopWatching_{false};
  std::thread watcher_;
};

}  // namespace ksvmanager
