// ksv-manager: a development manager for native services on one machine. It
// serves the manager and data manager interfaces on the loopback interface,
// starts the service with "-IORFile" and a pipe on its standard input, shows
// the log records that arrive and drives request cycles on command.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "service/manager/command.h"
#include "service/manager/command_runner.h"
#include "service/manager/data_manager_servant.h"
#include "service/manager/manager_options.h"
#include "service/manager/manager_servant.h"
#include "service/manager/observations.h"
#include "service/manager/property_store.h"
#include "service/manager/reporter.h"
#include "service/manager/service_process.h"
#include "service/manager/utf8.h"

namespace fs = std::filesystem;
using namespace ksvmanager;

namespace {

int usageError(const std::string& message) {
  std::fprintf(stderr, "ksv-manager: %s\nTry 'ksv-manager --help'.\n", message.c_str());
  return 2;
}

bool readFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return true;
}

// The work folder: the one given, or a new private folder under $TMPDIR.
std::string makeWorkDir(const std::string& given) {
  if (!given.empty()) {
    fs::create_directories(given);
    return fs::absolute(given).string();
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ksv-manager-XXXXXX";
  if (!mkdtemp(pattern.data())) throw fs::filesystem_error("cannot create a work folder", pattern, std::error_code(errno, std::generic_category()));
  return pattern;
}

// Reads and runs commands until they end, `quit`, or (when they do not come
// from a terminal) the first failure. Returns false when a command failed.
bool runCommands(std::istream& in, bool interactive, CommandRunner& runner, Reporter& reporter) {
  bool ok = true;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    CommandOutcome outcome = CommandOutcome::kDone;
    try {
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

int runManager(const ManagerOptions& options) {
  PropertyStore properties;
  if (!options.propertiesFile.empty()) {
    std::string text;
    if (!readFile(options.propertiesFile, &text)) return usageError("cannot read " + options.propertiesFile);
    try {
      properties = PropertyStore::parse(text);
    } catch (const PropertyFileError& e) {
      return usageError(options.propertiesFile + ": " + e.what());
    }
  }
  std::ifstream scriptFile;
  if (!options.scriptFile.empty()) {
    scriptFile.open(options.scriptFile);
    if (!scriptFile) return usageError("cannot read " + options.scriptFile);
  }

  Reporter reporter;
  if (!options.traceFile.empty() && !reporter.openTrace(options.traceFile))
    return usageError("cannot create " + options.traceFile);

  const std::string workDir = makeWorkDir(options.workDir);
  ServiceDirectories directories{fromUtf8(workDir + "/temp"), fromUtf8(workDir + "/persistent"),
                                 fromUtf8(workDir + "/native")};
  for (const std::wstring* dir : {&directories.processTemp, &directories.persistent, &directories.native})
    fs::create_directories(toUtf8(*dir));
  const std::string iorFile = options.iorFile.empty() ? workDir + "/manager.ior" : options.iorFile;

  // The manager answers on the loopback interface only.
  int orbArgc = 1;
  char programName[] = "ksv-manager";
  char* orbArgv[] = {programName, nullptr};
  const char* orbOptions[][2] = {{"endPoint", "giop:tcp:127.0.0.1:"}, {nullptr, nullptr}};
  CORBA::ORB_var orb = CORBA::ORB_init(orbArgc, orbArgv, "", orbOptions);
  CORBA::Object_var rootObject = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var rootPoa = PortableServer::POA::_narrow(rootObject.in());
  PortableServer::POAManager_var poaManager = rootPoa->the_POAManager();

  Observations observations;
  auto* dataManager = new DataManagerServant(reporter, toUtf8(directories.processTemp), rootPoa.in());
  PortableServer::ObjectId_var dataManagerId = rootPoa->activate_object(dataManager);
  auto* manager = new ManagerServant(reporter, observations, std::move(properties), directories,
                                     {options.logDelayMs, options.logRaises, options.dataManager, options.exitOn});
  PortableServer::ObjectId_var managerId = rootPoa->activate_object(manager);
  CORBA::Object_var managerRef = rootPoa->id_to_reference(managerId.in());
  CORBA::Object_var dataManagerRef = rootPoa->id_to_reference(dataManagerId.in());
  // Any object that is not a data manager will do; the manager itself is one.
  manager->setResources(dataManagerRef.in(), managerRef.in());
  poaManager->activate();

  {
    CORBA::String_var ior = orb->object_to_string(managerRef.in());
    std::ofstream out(iorFile, std::ios::trunc);
    out << ior.in() << "\n";
    if (!out.flush()) return usageError("cannot write " + iorFile);
  }
  reporter.report("manager reference in " + iorFile, {{"cmd", "listen"}, {"iorFile", iorFile}, {"workDir", workDir}});

  ServiceProcess service(observations);
  if (!options.service.empty()) {
    const std::vector<std::string> argv = ServiceProcess::commandLine(options.service, iorFile);
    if (const int error = service.start(argv)) {
      reporter.report("error: cannot start " + argv[0] + ": " + std::strerror(error),
                      {{"cmd", "error"}, {"message", "cannot start " + argv[0]}});
      return 1;
    }
    reporter.report("started " + argv[0] + " (pid " + std::to_string(service.pid()) + ")",
                    {{"cmd", "start"}, {"pid", service.pid()}, {"argv", argv}});
  }

  const std::chrono::milliseconds timeout(std::chrono::seconds(options.timeoutSeconds));
  CommandRunner runner(reporter, observations, service, timeout);
  const bool ok = options.scriptFile.empty() ? runCommands(std::cin, isatty(0) != 0, runner, reporter)
                                             : runCommands(scriptFile, false, runner, reporter);

  if (service.running()) {
    service.closeInput();
    if (!observations.waitForExit(timeout)) {
      reporter.say("the service did not end within " + std::to_string(options.timeoutSeconds) + " s; killing it");
      service.kill();
      observations.waitForExit(timeout);
    }
    const int code = observations.exitCode().value_or(-1);
    const nlohmann::json entry = {{"cmd", "end"}, {"code", code}};
    if (runner.exitShown()) {
      reporter.trace(entry);
    } else {
      reporter.report("service ended with code " + std::to_string(code), entry);
    }
  }

  dataManager->removeTempFiles();
  orb->destroy();
  if (options.workDir.empty() && !options.keepWorkDir) {
    std::error_code ignored;
    fs::remove_all(workDir, ignored);
  }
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
  if (options.help) {
    std::printf("%s%s", kManagerUsage, kCommandHelp);
    return 0;
  }
  try {
    return runManager(options);
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "ksv-manager: ORB failure: %s\n", e._name());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ksv-manager: %s\n", e.what());
  }
  return 1;
}
