/*
 * Turns the process's argument vector into service options, the source of the manager's reference
 * and the vector for the ORB. The functions scan the same arguments independently and leave them
 * unchanged, passing over what they do not know. Results are copies, so they do not depend on argv
 * afterwards.
 */
#include "service/command_options.h"

#include <cstring>

namespace VarnoServer {
namespace {

constexpr size_t kMaxIorLine = 9999;

// The configuration file of the ORB is replaced by an empty one, so that only
// this command line and the library's own options configure it.
constexpr const char* kNoConfigFile[] = {"-ORBconfigFile", "/dev/null"};

}  // namespace

std::string ServiceOptions::tcpEndpoint() const {
  return ipv6 ? "giop:tcp:[::1]:" : "giop:tcp:127.0.0.1:";
}

std::string ServiceOptions::sslEndpoint() const {
  return ipv6 ? "giop:ssl:[::1]:" : "giop:ssl:127.0.0.1:";
}

ServiceOptions parseServiceOptions(int argc, char** argv) {
  ServiceOptions options;
  struct Valued {
    const char* name;
    std::string ServiceOptions::*field;
  };
  // Maps an option to the member that takes its value; another string option needs just a row
  // here.
  const Valued valued[] = {
      {"-KeyPass", &ServiceOptions::keyPass},
      {"-CertPath", &ServiceOptions::certPath},
      {"-SSLNativeDir", &ServiceOptions::sslNativeDir},
      {"-AppServer", &ServiceOptions::appServer},
  };
  for (int i = 0; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    if (std::strcmp(argv[i], "-ipv6") == 0) {
      options.ipv6 = true;
      continue;
    }
    for (const Valued& v : valued) {
      if (std::strcmp(argv[i], v.name) != 0 || i + 1 >= argc || argv[i + 1] == nullptr) continue;
      // Stepping over the value keeps it from being read as an option: "-KeyPass -ipv6" stores
      // "-ipv6" as the password and leaves ipv6 false.
      options.*v.field = argv[++i];
      if (v.field == &ServiceOptions::certPath) options.ssl = true;
      break;
    }
  }
  return options;
}

ManagerSource findManagerSource(int argc, char** argv) {
  ManagerSource source;
  for (int i = 0; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    const bool file = std::strcmp(argv[i], "-IORFile") == 0;
    if (!file && std::strcmp(argv[i], "-IOR") != 0) continue;
    source.option = argv[i];
    if (i + 1 >= argc || argv[i + 1] == nullptr) {
      source.kind = ManagerSource::kMissingValue;
    } else {
      source.kind = file ? ManagerSource::kIorFile : ManagerSource::kIor;
      source.value = argv[i + 1];
    }
    // The first match decides, even when its value is missing.
    break;
  }
  return source;
}

std::string firstIorLine(const std::string& text) {
  // Without a line end, find gives npos and substr takes the whole text.
  std::string line = text.substr(0, text.find('\n'));
  if (line.size() > kMaxIorLine) line.resize(kMaxIorLine);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::vector<std::string> orbArguments(int argc, char** argv, const std::vector<std::string>& extra) {
  std::vector<std::string> args;
  // A program name comes first, as the ORB skips its argv[0].
  args.emplace_back(argc > 0 && argv[0] != nullptr ? argv[0] : "ksv");
  args.insert(args.end(), std::begin(kNoConfigFile), std::end(kNoConfigFile));
  // Starts at 1 because the program name is already in place. A null argument becomes an empty
  // string, as std::string cannot be built from null.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

}  // namespace VarnoServer
