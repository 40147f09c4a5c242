/*
 * Checks parseManagerOptions on good command lines, including where the service command begins,
 * and expects UsageError for bad ones.
 */
#include "service/manager/manager_options.h"

#include <gtest/gtest.h>

namespace ksvmanager {
namespace {

TEST(ManagerOptionsTest, ReadsOptionsThenTheServiceCommand) {
  // "--burst" comes after "--" and so reaches the service; before it, the word would be refused as
  // an unknown option.
  const ManagerOptions o = parseManagerOptions({"--script", "s.txt", "--log-delay", "200", "--log-raises",
                                                "--data-manager", "wrong", "--exit-on", "log", "--",
                                                "./ksv-sample", "--burst", "60"});
  EXPECT_EQ(o.scriptFile, "s.txt");
  EXPECT_EQ(o.logDelayMs, 200);
  EXPECT_TRUE(o.logRaises);
  EXPECT_EQ(o.dataManager, DataManagerMode::kWrong);
  EXPECT_EQ(o.exitOn, "log");
  EXPECT_EQ(o.service, (std::vector<std::string>{"./ksv-sample", "--burst", "60"}));

  // Without "--", the first word that is not an option starts the service command.
  EXPECT_EQ(parseManagerOptions({"--keep", "svc", "--help"}).service, (std::vector<std::string>{"svc", "--help"}));
  EXPECT_TRUE(parseManagerOptions({}).service.empty());

  const ManagerOptions secure =
      parseManagerOptions({"--ssl", "certs", "--key-pass-file", "pass.txt", "--csiv2", "tls,null", "svc"});
  EXPECT_EQ(secure.sslDir, "certs");
  EXPECT_EQ(secure.keyPassFile, "pass.txt");
  // The order given on the command line is kept.
  EXPECT_EQ(secure.csiv2, (std::vector<std::string>{"tls", "null"}));
}

TEST(ManagerOptionsTest, RejectsBadOptions) {
  // The rows cover an unknown option, a missing value, text and a negative number where a count is
  // expected, and words outside the allowed set. "null," fails on the empty name after its comma.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"--script"}, {"--log-delay", "soon"}, {"--timeout", "-1"}, {"--data-manager", "maybe"},
      {"--csiv2", "null,"}, {"--csiv2", "kerberos"}};
  for (const auto& args : cases) EXPECT_THROW(parseManagerOptions(args), UsageError) << args[0];
}

}  // namespace
}  // namespace ksvmanager
