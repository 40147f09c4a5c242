// The unit file example must give the launcher time to end the Java program
// itself (systemd's stop timeout has to be longer than the launcher's), and
// must stop restarting a service that keeps failing.
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "launcher/service/service_status.h"

namespace launcher {
namespace {

std::map<std::string, std::string> serviceSettings() {
  std::ifstream unit(RUK_SOURCE_DIR "/launcher/service/example.service");
  std::map<std::string, std::string> settings;
  for (std::string line; std::getline(unit, line);) {
    const size_t equals = line.find('=');
    if (!line.empty() && line[0] != '#' && equals != std::string::npos)
      settings[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return settings;
}

TEST(ServiceUnitFileTest, StopsAfterTheLauncherAndOnlyThroughIt) {
  std::map<std::string, std::string> settings = serviceSettings();
  ASSERT_FALSE(settings.empty());
  EXPECT_EQ(settings["Type"], "notify");
  EXPECT_EQ(settings["Restart"], "on-failure");
  // SIGTERM to the launcher alone: the Java program is stopped by it.
  EXPECT_EQ(settings["KillMode"], "mixed");
  EXPECT_GT(std::stoi(settings["TimeoutStopSec"]), kDefaultStopTimeoutSeconds);
}

TEST(ServiceUnitFileTest, GivesUpRestartingAServiceThatKeepsFailing) {
  std::map<std::string, std::string> settings = serviceSettings();
  ASSERT_FALSE(settings["StartLimitBurst"].empty());
  ASSERT_FALSE(settings["StartLimitIntervalSec"].empty());
  // A service that fails at once is started every RestartSec: the limit is
  // reached only when the interval holds more starts than the burst allows.
  const int burst = std::stoi(settings["StartLimitBurst"]);
  EXPECT_GT(burst, 1);
  EXPECT_GT(std::stoi(settings["StartLimitIntervalSec"]), burst * std::stoi(settings["RestartSec"]));
}

}  // namespace
}  // namespace launcher
