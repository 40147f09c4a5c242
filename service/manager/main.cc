// ksv-manager: a development manager for native services on one machine. It
// serves the manager and data manager interfaces on the loopback interface,
// starts the service with "-IORFile" and a pipe on its standard input, shows
// the log records that arrive and drives request cycles on command.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/strings.h"
#include "service/manager/command.h"
#include "service/manager/command_runner.h"
#include "service/manager/manager_options.h"
#include "service/manager/manager_orb.h"
#include "service/manager/observations.h"
#include "service/manager/property_store.h"
#include "service/manager/reporter.h"
#include "service/manager/service_process.h"

namespace fs = std::filesystem;
using namespace ksvmanager;

namespace {

// Exit status 2 marks a command line that could not be parsed; failure() returns 1 for what goes
// wrong later.
int usageError(const std::string& message) {
  std::fprintf(stderr, "ksv-manager: %s\nTry 'ksv-manager --help'.\n", message.c_str());
  return 2;
}

int failure(const std::string& message) {
  std::fprintf(stderr, "ksv-manager: %s\n", message.c_str());
  return 1;
}

// Reads in binary mode so the bytes arrive unchanged. An empty file counts as read and gives an
// empty text; when the file cannot be opened, *text is left as it was.
bool readFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return true;
}

// The folder of the temporary files and the service's directories: the one
// given, or a new private folder under $TMPDIR that goes when the manager ends.
class WorkFolder {
 public:
  // remove_ is true only for a folder made here without `keep`; a folder given by the user is
  // never deleted.
  WorkFolder(const std::string& given, bool keep) : remove_(given.empty() && !keep) {
    if (!given.empty()) {
      fs::create_directories(given);
      // Made absolute so the paths built from it do not depend on the current directory of the
      // process that uses them.
      path_ = fs::absolute(given).string();
      return;
    }
    // An empty TMPDIR counts as unset, which gives the template "/tmp/ksv-manager-XXXXXX".
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/ksv-manager-XXXXXX";
    // mkdtemp replaces the X's in path_ itself, so path_ then holds the real name, and it creates
    // the folder with access for the owner only.
    if (!mkdtemp(path_.data()))
      throw fs::filesystem_error("cannot create a work folder", path_, std::error_code(errno, std::generic_category()));
  }
  ~WorkFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would terminate the program.
    std::error_code ignored;
    if (remove_) fs::remove_all(path_, ignored);
  }
  // A copy would remove the folder while the other object may still be using it.
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  const bool remove_;
};

// Reads and runs commands until they end, `quit`, or (when they do not come
// from a terminal) the first failure. Returns false when a command failed.
bool runCommands(std::istream& in, bool interactive, CommandRunner& runner, Reporter& reporter) {
  // Stays false after a failure, so an interactive session that goes on and ends with `quit` still
  // gives exit status 1.
  bool ok = true;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    CommandOutcome outcome = CommandOutcome::kDone;
    try {
      // A line that yields no command leaves the outcome at kDone and the loop goes on. A
      // CommandError from parsing and one from running end in the same handler.
      if (const std::optional<Command> command = parseCommand(line)) outcome = runner.run(*command);
    } catch (const CommandError& e) {
      const std::string message = "line " + std::to_string(lineNumber) + ": " + e.what();
      reporter.report("error: " + message, {{"cmd", "error"}, {"message", message}});
      outcome = CommandOutcome::kFailed;
    }
    if (outcome == CommandOutcome::kQuit) break;
    if (outcome == CommandOutcome::kFailed) {
      ok = false;
      if (!interactive) break;
    }
  }
  return ok;
}

// Closes the service's standard input and waits for its end, killing it when
// it does not end within the limit.
void endService(ServiceProcess& service, Observations& observations, const CommandRunner& runner,
                Reporter& reporter, std::chrono::seconds limit) {
  // The end of its input asks the service to stop; the kill is for one that does not react. The
  // second wait gives the exit time to be recorded before exitCode() is read.
  service.closeInput();
  if (!observations.waitForExit(limit)) {
    reporter.say("the service did not end within " + std::to_string(limit.count()) + " s; killing it");
    service.kill();
    observations.waitForExit(limit);
  }
  // -1 stands for an exit that was still not seen after the second wait.
  const int code = observations.exitCode().value_or(-1);
  const nlohmann::json entry = {{"cmd", "end"}, {"code", code}};
  if (runner.exitShown()) {
    reporter.trace(entry);
  } else {
    reporter.report("service ended with code " + std::to_string(code), entry);
  }
}

// The properties, script and trace files are opened first, so a bad path fails before a work
// folder, ORB or service exists. Locals are destroyed in reverse order: the service object and the
// ORB go before the observations and the reporter, to which they were given references, and before
// the work folder is removed. Keep the declarations in this order.
int runManager(const ManagerOptions& options) {
  PropertyStore properties;
  if (!options.propertiesFile.empty()) {
    std::string text;
    if (!readFile(options.propertiesFile, &text)) return failure("cannot read " + options.propertiesFile);
    try {
      properties = PropertyStore::parse(text);
    } catch (const PropertyFileError& e) {
      return failure(options.propertiesFile + ": " + e.what());
    }
  }
  std::ifstream scriptFile;
  if (!options.scriptFile.empty()) {
    scriptFile.open(options.scriptFile);
    if (!scriptFile) return failure("cannot read " + options.scriptFile);
  }
  Reporter reporter;
  if (!options.traceFile.empty() && !reporter.openTrace(options.traceFile))
    return failure("cannot create " + options.traceFile);

  const WorkFolder work(options.workDir, options.keepWorkDir);
  const ServiceDirectories directories{platform::toWide(work.path() + "/temp"),
                                       platform::toWide(work.path() + "/persistent"),
                                       platform::toWide(work.path() + "/native")};
  for (const std::wstring* dir : {&directories.processTemp, &directories.persistent, &directories.native})
    fs::create_directories(platform::toUtf8(*dir));

  Observations observations;
  const std::chrono::seconds limit(options.timeoutSeconds);
  const ManagerOrb orb(reporter, observations, std::move(properties), directories,
                       {options.logDelayMs, options.logRaises, options.dataManager, options.exitOn}, limit,
                       {options.sslDir, options.keyPassFile, options.csiv2});
  // The reference is written and the file closed within the condition below, before the service
  // starts, because the service is given this file's name on its command line.
  const std::string iorFile = options.iorFile.empty() ? work.path() + "/manager.ior" : options.iorFile;
  if (!(std::ofstream(iorFile, std::ios::trunc) << orb.managerReference() << "\n"))
    return failure("cannot write " + iorFile);
  reporter.report("manager reference in " + iorFile,
                  {{"cmd", "listen"}, {"iorFile", iorFile}, {"workDir", work.path()}});

  ServiceProcess service(observations);
  if (!options.service.empty()) {
    const std::vector<std::string> argv = ServiceProcess::commandLine(options.service, iorFile);
    if (const int error = service.start(argv))
      return failure("cannot start " + argv[0] + ": " + std::strerror(error));
    reporter.report("started " + argv[0] + " (pid " + std::to_string(service.pid()) + ")",
                    {{"cmd", "start"}, {"pid", service.pid()}, {"argv", ServiceProcess::shownCommandLine(argv)}});
  }

  CommandRunner runner(reporter, observations, service, limit);
  // Only a terminal on standard input makes the session interactive; piped input and a script stop
  // at the first failed command.
  const bool ok = options.scriptFile.empty() ? runCommands(std::cin, isatty(0) != 0, runner, reporter)
                                             : runCommands(scriptFile, false, runner, reporter);
  // Skipped when the service has already ended. The exit status below reflects the commands alone:
  // a service that had to be killed here does not change it.
  if (service.running()) endService(service, observations, runner, reporter, limit);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ManagerOptions options;
  try {
    options = parseManagerOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    return usageError(e.what());
  }
  // Looked at only after all options have been parsed, so "--help --bogus" still ends as a usage
  // error.
  if (options.help) {
    std::printf("%s%s", kManagerUsage, kCommandHelp);
    return 0;
  }
  try {
    // In omniORB CORBA::Exception does not derive from std::exception, so it needs a handler of
    // its own; without one it would terminate the program.
    return runManager(options);
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "ksv-manager: ORB failure: %s\n", e._name());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ksv-manager: %s\n", e.what());
  }
  return 1;
}
