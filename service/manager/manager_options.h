// Command line of ksv-manager.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ksvmanager {

// What getResource("DataManagerService") answers.
enum class DataManagerMode { kOn, kNone, kWrong };

struct ManagerOptions {
  std::string propertiesFile;
  std::string scriptFile;      // empty: commands from standard input
  std::string traceFile;       // empty: no trace
  std::string iorFile;         // empty: manager.ior in the work folder
  std::string workDir;         // empty: a fresh folder under $TMPDIR, removed at the end
  bool keepWorkDir = false;
  int logDelayMs = 0;
  bool logRaises = false;
  DataManagerMode dataManager = DataManagerMode::kOn;
  std::string exitOn;          // operation during which the manager ends abruptly
  int timeoutSeconds = 30;
  std::string sslDir;          // SSLCert.pem and SSLKey.pem; empty: no SSL
  std::string keyPassFile;     // the key password on its first line
  std::vector<std::string> csiv2;  // "null" and "tls" mechanisms published in the manager's references
  bool help = false;
  std::vector<std::string> service;  // program and its arguments; empty: no service is started
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// argv without the program name. Throws UsageError for an unknown option, a
// missing or bad value.
ManagerOptions parseManagerOptions(const std::vector<std::string>& args);

extern const char kManagerUsage[];

}  // namespace ksvmanager
