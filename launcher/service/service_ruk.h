// The launcher as a service ("-qmrukservice NAME"): the dispatcher keeps the
// main thread, the service's main function reports its states while a worker
// thread finds a VM and starts the Java program, and a stop request ends the
// Java program (asked first, killed after the stop timeout). The process then
// ends with 0 after a stop or when Java ended with 0, with Java's own exit
// code when it ended otherwise, and with 1 when no Java program could be
// started.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "launcher/ruk.h"
#include "launcher/service/service_api.h"

namespace launcher {

class ServiceRUK : public RUK {
 public:
  // The process's one instance, constructed from `commandLine` on first use
  // (constructed as RUK is, with its errors) and never freed.
  static ServiceRUK& instance(CommandLine commandLine);

  bool isService() const override { return true; }

  // Runs the service under its name until it has stopped. Throws
  // TerminalError for a name that is empty or longer than 255 characters.
  virtual void dispatch();

 private:
  // The worker thread: the run sequence without waiting, then the wait for
  // the Java program.
  friend class RUKThread;

  explicit ServiceRUK(CommandLine commandLine);

  static void serviceMain();
  static std::uint32_t controlHandler(std::uint32_t control);

  // The body of the service's main function. Returns only when a stop has
  // taken the Java program over; otherwise it ends the process.
  void start();
  // Stops the service: STOP_PENDING, the Java program ended, STOPPED.
  void stop();
  // Ends the Java program once the start has finished: SIGTERM, then SIGKILL
  // when it has not ended within the stop timeout. Called with `hold` locked.
  void endJavaProgram(std::unique_lock<std::mutex>& hold);
  // Called with lock_ held.
  void reportState(ServiceState state);

  std::wstring serviceName_;
  ServiceStatus status_;
  StatusHandle statusHandle_ = 0;
  std::int32_t stopTimeoutSeconds_;

  // Guards the flags below, the Java process while the worker may reap it,
  // and the status.
  std::mutex lock_;
  std::condition_variable changed_;
  // The worker has returned from the run sequence.
  bool startFinished_ = false;
  // The run sequence raised an error: nothing was started.
  bool startFailed_ = false;
  // The Java program has ended and been collected (or was never started).
  bool javaEnded_ = false;
  // A stop, or the end of the process, has taken over the Java program.
  bool stopBegun_ = false;
};

}  // namespace launcher
