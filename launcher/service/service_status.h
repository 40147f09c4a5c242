// The states a service reports to the service manager, the controls it
// receives, and how both travel on this host: controls arrive as signals, and
// states leave as messages of the systemd notification protocol. Pure logic;
// service_api.h does the sending and receiving.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace launcher {

// Current states, with the values the service control manager gives them.
enum class ServiceState : std::uint32_t {
  kStopped = 1,
  kStartPending = 2,
  kStopPending = 3,
  kRunning = 4,
};

// Control codes handed to a service's control handler.
inline constexpr std::uint32_t kControlStop = 1;
inline constexpr std::uint32_t kControlPause = 2;
inline constexpr std::uint32_t kControlInterrogate = 4;
inline constexpr std::uint32_t kControlShutdown = 5;

// What a control handler answers.
inline constexpr std::uint32_t kNoError = 0;
inline constexpr std::uint32_t kCallNotImplemented = 120;

inline constexpr std::uint32_t kServiceWin32OwnProcess = 0x10;
inline constexpr std::uint32_t kAcceptStop = 1;

// The status record a service sends whenever its state changes.
struct ServiceStatus {
  std::uint32_t serviceType = kServiceWin32OwnProcess;
  ServiceState currentState = ServiceState::kStartPending;
  std::uint32_t controlsAccepted = 0;
  std::uint32_t win32ExitCode = 0;
  std::uint32_t serviceSpecificExitCode = 0;
  std::uint32_t checkPoint = 0;
  std::uint32_t waitHint = 0;
};

// The control a signal carries: SIGTERM stops, SIGINT is the shutdown;
// SIGUSR1 and SIGUSR2 arrive as interrogate and pause, which the launcher's
// service does not implement, so they change nothing. Other signals carry no
// control.
std::optional<std::uint32_t> controlForSignal(int signal);

// The notification datagram for a status: START_PENDING as a STATUS= line,
// RUNNING as READY=1, STOP_PENDING as STOPPING=1, STOPPED as a STATUS= line
// with the exit code.
std::string notificationFor(const ServiceStatus& status);

// Why a service name cannot be used, or nothing when it can: it must not be
// empty (an empty argument arrives as "" on the command line) and must fit
// 255 characters.
std::optional<std::wstring> serviceNameProblem(std::wstring_view name);

// How long a stop waits for the Java program after asking it to end, before it
// is killed: "ruk.nl.service.stop.timeout" in seconds (a decimal number read as
// the launcher's integer values are), 30 when the value is missing, not a
// number, 0 or less; at most a day.
inline constexpr std::int32_t kDefaultStopTimeoutSeconds = 30;
std::int32_t stopTimeoutSeconds(std::wstring_view value);

}  // namespace launcher
