#include "launcher/service/service_status.h"

#include <signal.h>

#include <algorithm>

#include "launcher/property_values.h"

namespace launcher {

namespace {

// A day: longer than any service manager waits for a stop.
constexpr std::int32_t kLongestStopTimeoutSeconds = 24 * 60 * 60;

// The longest service name, without the terminator of its 256-character buffer.
constexpr size_t kLongestServiceName = 255;

}  // namespace

std::optional<std::uint32_t> controlForSignal(int signal) {
  switch (signal) {
    case SIGTERM:
      return kControlStop;
    case SIGINT:
      return kControlShutdown;
    case SIGUSR1:
      return kControlInterrogate;
    case SIGUSR2:
      return kControlPause;
    default:
      return std::nullopt;
  }
}

std::string notificationFor(const ServiceStatus& status) {
  switch (status.currentState) {
    case ServiceState::kStartPending:
      return "STATUS=start pending";
    case ServiceState::kRunning:
      return "READY=1\nSTATUS=running";
    case ServiceState::kStopPending:
      return "STOPPING=1\nSTATUS=stop pending";
    case ServiceState::kStopped:
      return "STATUS=stopped, exit code " + std::to_string(status.win32ExitCode);
  }
  return {};
}

std::optional<std::wstring> serviceNameProblem(std::wstring_view name) {
  if (name.empty() || name == L"\"\"") return L"the service name is empty";
  if (name.size() > kLongestServiceName)
    return L"the service name has " + std::to_wstring(name.size()) + L" characters; at most " +
           std::to_wstring(kLongestServiceName) + L" are allowed";
  return std::nullopt;
}

std::int32_t stopTimeoutSeconds(std::wstring_view value) {
  const std::int32_t seconds = integerValue(value);
  if (seconds <= 0) return kDefaultStopTimeoutSeconds;
  return std::min(seconds, kLongestStopTimeoutSeconds);
}

}  // namespace launcher
