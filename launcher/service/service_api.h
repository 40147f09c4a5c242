// The service control manager's three calls as the launcher's service uses
// them, on this host: the dispatcher receives the stop and shutdown controls
// as signals (SIGTERM and SIGINT) and hands them to the registered control
// handler on its own thread; states are reported to the service manager over
// NOTIFY_SOCKET (systemd's notification protocol), or to no one when that is
// not set, in which case the service runs all the same.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "launcher/service/notify_socket.h"
#include "launcher/service/service_status.h"

namespace launcher {

// One entry of the dispatch table; the table ends with an entry whose name
// is null.
struct ServiceTableEntry {
  const wchar_t* serviceName;
  void (*serviceMain)();
};

// Answers a control code with kNoError or kCallNotImplemented. Runs on the
// dispatcher's thread.
using ControlHandler = std::uint32_t (*)(std::uint32_t control);

// 0: no handler registered.
using StatusHandle = std::uintptr_t;

class ServiceApi {
 public:
  static ServiceApi& instance();

  // Runs the first service of `table`: its main function on a thread of its
  // own, while this thread waits for controls and hands each to the handler
  // that the service registered. Returns once the service has reported
  // STOPPED and its main function has returned; 0 for an empty table, else 1.
  // Call it before any other thread is started: the control signals are
  // blocked in this thread and every thread started from it.
  int startDispatcher(const ServiceTableEntry* table);

  // Takes the service manager's variables out of this process's environment,
  // so that the Java program and its launch properties file never see them:
  // they are addressed to the launcher's process (their pids name it), and
  // only the launcher speaks to the service manager. NOTIFY_SOCKET is kept
  // for registerHandler. The variables are those of the notification
  // protocol (NOTIFY_SOCKET, WATCHDOG_USEC, WATCHDOG_PID) and of socket
  // activation (LISTEN_FDS, LISTEN_PID, LISTEN_FDNAMES: the launcher passes
  // no descriptor above 2 on). Call it before any other thread is started and
  // before the environment is first read.
  void takeServiceManagerEnvironment();

  // Registers the control handler of the running service and opens the
  // notification socket. Returns the handle for setStatus.
  StatusHandle registerHandler(const wchar_t* serviceName, ControlHandler handler);

  // Reports `status`; false when the handle is unknown or the message could
  // not be delivered. Reporting STOPPED lets the dispatcher return.
  bool setStatus(StatusHandle handle, const ServiceStatus& status);

 private:
  ServiceApi() = default;

  std::mutex lock_;
  std::condition_variable registered_;
  ControlHandler handler_ = nullptr;
  std::unique_ptr<NotifySocket> notifySocket_;
  // NOTIFY_SOCKET as it was before takeServiceManagerEnvironment.
  std::optional<std::string> notifySocketValue_;
  bool stopped_ = false;
  bool mainReturned_ = false;
  // Wakes the dispatcher when STOPPED is reported.
  int stoppedEvent_ = -1;
};

// The logoff signal (SIGHUP) no longer ends the process; the Java process
// started afterwards keeps ignoring it too.
void ignoreLogoffSignal();

// Ends the whole process at once with `exitCode`, from any thread, after
// writing out what the standard streams hold.
[[noreturn]] void exitProcess(int exitCode);

}  // namespace launcher
