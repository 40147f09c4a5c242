#include "launcher/service/service_status.h"

#include <signal.h>

#include <gtest/gtest.h>

namespace launcher {
namespace {

TEST(ServiceStatusTest, NotificationForEachState) {
  struct Case {
    ServiceState state;
    std::uint32_t exitCode;
    const char* message;
  };
  const Case cases[] = {
      {ServiceState::kStartPending, 0, "STATUS=start pending"},
      {ServiceState::kRunning, 0, "READY=1\nSTATUS=running"},
      {ServiceState::kStopPending, 0, "STOPPING=1\nSTATUS=stop pending"},
      {ServiceState::kStopped, 0, "STATUS=stopped, exit code 0"},
      {ServiceState::kStopped, 1, "STATUS=stopped, exit code 1"},
  };
  for (const Case& c : cases) {
    ServiceStatus status;
    status.currentState = c.state;
    status.win32ExitCode = c.exitCode;
    EXPECT_EQ(notificationFor(status), c.message);
  }
}

TEST(ServiceStatusTest, ControlForSignal) {
  EXPECT_EQ(controlForSignal(SIGTERM), kControlStop);
  EXPECT_EQ(controlForSignal(SIGINT), kControlShutdown);
  // Controls the service does not implement: received, answered, ignored.
  EXPECT_EQ(controlForSignal(SIGUSR1), kControlInterrogate);
  EXPECT_EQ(controlForSignal(SIGUSR2), kControlPause);
  EXPECT_EQ(controlForSignal(SIGHUP), std::nullopt);
  EXPECT_EQ(controlForSignal(SIGKILL), std::nullopt);
}

TEST(ServiceStatusTest, ServiceNames) {
  EXPECT_EQ(serviceNameProblem(L"MySvc"), std::nullopt);
  EXPECT_EQ(serviceNameProblem(std::wstring(255, L'n')), std::nullopt);
  EXPECT_NE(serviceNameProblem(std::wstring(256, L'n')), std::nullopt);
  EXPECT_NE(serviceNameProblem(L""), std::nullopt);
  // An empty argument, as the launcher's command line carries it.
  EXPECT_NE(serviceNameProblem(L"\"\""), std::nullopt);
}

TEST(ServiceStatusTest, StopTimeout) {
  struct Case {
    const wchar_t* value;
    std::int32_t seconds;
  };
  const Case cases[] = {
      {L"", kDefaultStopTimeoutSeconds}, {L"abc", kDefaultStopTimeoutSeconds},
      {L"0", kDefaultStopTimeoutSeconds}, {L"-5", kDefaultStopTimeoutSeconds},
      {L"5", 5},                         {L" 12s", 12},
      {L"99999999999", 24 * 60 * 60},
  };
  for (const Case& c : cases) EXPECT_EQ(stopTimeoutSeconds(c.value), c.seconds) << c.value;
}

}  // namespace
}  // namespace launcher
