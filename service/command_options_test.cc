/*
 * Checks the command line functions on vectors built in memory, with neither an ORB nor a file.
 * Argv provides the char** form that main would receive. The cases fix which occurrence of an
 * option wins, what a missing value does, how an IOR line is trimmed and the order of the ORB's
 * arguments.
 */
#include "service/command_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VarnoServer {
namespace {

// argv of a process named "svc" with the given arguments.
class Argv {
 public:
  explicit Argv(std::vector<std::string> args) : strings_(std::move(args)) {
    strings_.insert(strings_.begin(), "svc");
    // The pointers refer into strings_, so they are taken after the insert, which moves the
    // strings; strings_ must not change from here on. The closing null follows the convention of
    // main's argv and is not counted by argc.
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(strings_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

TEST(ManagerSourceTest, FirstOptionWins) {
  struct Case {
    std::vector<std::string> args;
    ManagerSource::Kind kind;
    std::string value;
  };
  const Case cases[] = {
      {{}, ManagerSource::kNone, ""},
      {{"-IORFile", "m.ior"}, ManagerSource::kIorFile, "m.ior"},
      {{"-IOR", "IOR:00"}, ManagerSource::kIor, "IOR:00"},
      {{"-IOR", "IOR:00", "-IORFile", "m.ior"}, ManagerSource::kIor, "IOR:00"},
      {{"x", "-IORFile", "m.ior", "-IOR", "IOR:00"}, ManagerSource::kIorFile, "m.ior"},
      {{"-IORFile"}, ManagerSource::kMissingValue, ""},
      {{"-iorfile", "m.ior"}, ManagerSource::kNone, ""},  // names are case-sensitive
  };
  for (const Case& c : cases) {
    Argv argv(c.args);
    const ManagerSource source = findManagerSource(argv.argc(), argv.argv());
    EXPECT_EQ(source.kind, c.kind) << testing::PrintToString(c.args);
    EXPECT_EQ(source.value, c.value) << testing::PrintToString(c.args);
  }
}

TEST(ServiceOptionsTest, LaterOccurrencesReplaceEarlierOnes) {
  // "-CertPath" stands last on purpose, so that it has no value and must not turn SSL on.
  // "-AppServer" appears twice to show that the later value stays.
  Argv argv({"-AppServer", "first", "-KeyPass", "cGFzcw==", "-AppServer", "jboss", "-SSLNativeDir", "/opt/ssl",
             "-ipv6", "-CertPath"});
  const ServiceOptions options = parseServiceOptions(argv.argc(), argv.argv());
  EXPECT_EQ(options.appServer, "jboss");
  EXPECT_EQ(options.keyPass, "cGFzcw==");
  EXPECT_EQ(options.sslNativeDir, "/opt/ssl");
  EXPECT_TRUE(options.ipv6);
  EXPECT_FALSE(options.ssl) << "-CertPath without a value is ignored";
}

TEST(ServiceOptionsTest, EndpointsFollowTheAddressFamily) {
  ServiceOptions options;
  EXPECT_EQ(options.tcpEndpoint(), "giop:tcp:127.0.0.1:");
  EXPECT_EQ(options.sslEndpoint(), "giop:ssl:127.0.0.1:");
  // The endpoints are built from the flag at each call, so changing it on the same object is
  // enough.
  options.ipv6 = true;
  EXPECT_EQ(options.tcpEndpoint(), "giop:tcp:[::1]:");
  EXPECT_EQ(options.sslEndpoint(), "giop:ssl:[::1]:");
}

TEST(IorFileTest, TakesTheFirstLine) {
  EXPECT_EQ(firstIorLine("IOR:0102\nsecond line"), "IOR:0102");
  EXPECT_EQ(firstIorLine("IOR:0102\r\n"), "IOR:0102");
  EXPECT_EQ(firstIorLine(""), "");
  // With no line end in 20,000 characters, the length limit is what cuts the text.
  EXPECT_EQ(firstIorLine(std::string(20000, 'a')).size(), 9999u);
}

TEST(OrbArgumentsTest, KeepOutsideConfigurationAwayAndPassEverythingElse) {
  Argv argv({"-IOR", "IOR:00", "-ORBtraceLevel", "5"});
  // The manager's option is passed on too; the extra endpoint comes last.
  EXPECT_EQ(orbArguments(argv.argc(), argv.argv(), {"-ORBendPoint", "giop:ssl:127.0.0.1:"}),
            (std::vector<std::string>{"svc", "-ORBconfigFile", "/dev/null", "-IOR", "IOR:00", "-ORBtraceLevel", "5",
                                      "-ORBendPoint", "giop:ssl:127.0.0.1:"}));
  // With no arguments argv is not touched, and a fixed name fills the first place.
  EXPECT_EQ(orbArguments(0, nullptr, {}), (std::vector<std::string>{"ksv", "-ORBconfigFile", "/dev/null"}));
}

}  // namespace
}  // namespace VarnoServer
