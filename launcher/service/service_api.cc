#include "launcher/service/service_api.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/unique_fd.h"

namespace launcher {

namespace {

// The one service a launcher process runs.
constexpr StatusHandle kServiceHandle = 1;

sigset_t controlSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGTERM, SIGINT, SIGUSR1, SIGUSR2}) sigaddset(&signals, signal);
  return signals;
}

}  // namespace

ServiceApi& ServiceApi::instance() {
  static ServiceApi api;
  return api;
}

int ServiceApi::startDispatcher(const ServiceTableEntry* table) {
  if (table == nullptr || table[0].serviceName == nullptr || table[0].serviceMain == nullptr) return 0;

  // Blocked here, the control signals stay blocked in every thread started
  // from now on, and wait in the kernel until this thread reads them.
  const sigset_t controls = controlSignals();
  pthread_sigmask(SIG_BLOCK, &controls, nullptr);
  const platform::UniqueFd signals(signalfd(-1, &controls, SFD_CLOEXEC));
  const platform::UniqueFd stopped(eventfd(0, EFD_CLOEXEC));
  {
    std::lock_guard<std::mutex> hold(lock_);
    stoppedEvent_ = stopped.get();
  }

  std::thread serviceThread([this, serviceMain = table[0].serviceMain] {
    serviceMain();
    std::lock_guard<std::mutex> hold(lock_);
    mainReturned_ = true;
    registered_.notify_all();
  });

  ControlHandler handler;
  {
    // A control that arrives before the service has a handler waits for it.
    std::unique_lock<std::mutex> hold(lock_);
    registered_.wait(hold, [this] { return handler_ != nullptr || mainReturned_; });
    handler = handler_;
  }
  while (handler != nullptr) {
    pollfd ready[2] = {{signals.get(), POLLIN, 0}, {stopped.get(), POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      std::perror("service dispatcher");
      break;
    }
    if (ready[1].revents != 0) break;
    signalfd_siginfo received{};
    if (read(signals.get(), &received, sizeof received) != static_cast<ssize_t>(sizeof received)) continue;
    if (const std::optional<std::uint32_t> control = controlForSignal(static_cast<int>(received.ssi_signo)))
      handler(*control);
  }
  serviceThread.join();
  std::lock_guard<std::mutex> hold(lock_);
  stoppedEvent_ = -1;
  return 1;
}

void ServiceApi::takeServiceManagerEnvironment() {
  std::lock_guard<std::mutex> hold(lock_);
  if (const char* value = std::getenv("NOTIFY_SOCKET")) notifySocketValue_ = value;
  for (const char* name :
       {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID", "LISTEN_FDS", "LISTEN_PID", "LISTEN_FDNAMES"})
    ::unsetenv(name);
}

StatusHandle ServiceApi::registerHandler(const wchar_t* serviceName, ControlHandler handler) {
  if (serviceName == nullptr || handler == nullptr) return 0;
  std::lock_guard<std::mutex> hold(lock_);
  notifySocket_ = std::make_unique<NotifySocket>(
      NotifySocket::named(notifySocketValue_ ? notifySocketValue_->c_str() : std::getenv("NOTIFY_SOCKET")));
  handler_ = handler;
  registered_.notify_all();
  return kServiceHandle;
}

bool ServiceApi::setStatus(StatusHandle handle, const ServiceStatus& status) {
  std::lock_guard<std::mutex> hold(lock_);
  if (handle != kServiceHandle || !notifySocket_) return false;
  const bool delivered = notifySocket_->send(notificationFor(status));
  if (status.currentState == ServiceState::kStopped && !stopped_ && stoppedEvent_ >= 0) {
    stopped_ = true;
    const std::uint64_t one = 1;
    if (write(stoppedEvent_, &one, sizeof one) < 0) std::perror("service dispatcher");
  }
  return delivered;
}

void ignoreLogoffSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGHUP, &ignore, nullptr);
}

void exitProcess(int exitCode) {
  std::fflush(nullptr);
  _exit(exitCode);
}

}  // namespace launcher
