/*
 * Initialises the ORB from explicit arguments and built-in options, and builds the policy list for
 * service POAs. During initialisation a scoped guard takes the environment variables whose names
 * start with "ORB" out of the process environment.
 */
#include "service/orb_setup.h"

#include <omniORB4/BiDirPolicy.h>

#include <cstdlib>
#include <cstring>
#include <utility>

extern char** environ;

namespace VarnoServer {
namespace {

// Hides the ORB* environment variables while the ORB reads its settings, and
// puts them back afterwards, so that the host's environment is unchanged.
class OrbEnvironmentMask {
 public:
  OrbEnvironmentMask() {
    // Names and values are copied first and unset in a second pass, because unsetenv changes the
    // array this loop walks.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      const char* eq = std::strchr(*entry, '=');
      if (eq == nullptr || std::strncmp(*entry, "ORB", 3) != 0) continue;
      hidden_.emplace_back(std::string(*entry, static_cast<size_t>(eq - *entry)), std::string(eq + 1));
    }
    for (const auto& [name, value] : hidden_) unsetenv(name.c_str());
  }
  ~OrbEnvironmentMask() {
    for (const auto& [name, value] : hidden_) setenv(name.c_str(), value.c_str(), 1);
  }
  OrbEnvironmentMask(const OrbEnvironmentMask&) = delete;
  OrbEnvironmentMask& operator=(const OrbEnvironmentMask&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> hidden_;
};

}  // namespace

CORBA::ORB_ptr initOrb(const std::vector<std::string>& args, const std::string& tcpEndpoint) {
  const char* options[][2] = {
      {"inConScanPeriod", "0"},
      {"giopMaxMsgSize", "1000000000"},
      {"serverTransportRule", "* unix,ssl,tcp"},
      {"serverTransportRule", "* none"},
      {"endPoint", tcpEndpoint.c_str()},
      {nullptr, nullptr},
  };
  // ORB_init may reorder and shorten the vector; it works on copies.
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  // The terminating null follows the C convention for argv and is not counted in argc.
  argv.push_back(nullptr);
  int argc = static_cast<int>(copies.size());
  // The guard lives until ORB_init has returned or thrown, so the variables come back on both
  // paths.
  OrbEnvironmentMask mask;
  return CORBA::ORB_init(argc, argv.data(), "", options);
}

CORBA::PolicyList serviceFactoryPolicies(CORBA::ORB_ptr orb, PortableServer::POA_ptr root) {
  CORBA::PolicyList policies;
  // The sequence needs its length before its elements may be assigned by index.
  policies.length(2);
  CORBA::Any bidir;
  bidir <<= BiDirPolicy::BOTH;
  policies[0] = orb->create_policy(BiDirPolicy::BIDIRECTIONAL_POLICY_TYPE, bidir);
  policies[1] = root->create_thread_policy(PortableServer::MAIN_THREAD_MODEL);
  return policies;
}

}  // namespace VarnoServer
