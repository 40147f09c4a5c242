#include "launcher/run_sequence.h"

#include <cstdio>

#include "launcher/command_line_args.h"
#include "launcher/console.h"
#include "launcher/launch_properties_file.h"
#include "launcher/launcher_errors.h"
#include "launcher/ruk.h"
#include "launcher/service/service_api.h"
#include "launcher/service/service_ruk.h"
#include "launcher/trace.h"
#include "platform/strings.h"
#include "platform/wow64.h"

namespace launcher {
namespace {

// The exit code of a run that ended with a reported error.
constexpr int kFailureExitCode = 1;

// Keeps a console window open at the end of a run when the properties ask for
// it (or, where the system can tell, the Ctrl key is held).
void pausePrompt(const PropertiesTable& properties) {
  if (!properties.consolePause() && !Console::instance().isControlKeyDown()) return;
  std::fputs("[press enter to close this window]\n", stdout);
  std::fflush(stdout);
  std::getchar();
}

int run(const std::vector<std::string>& argv) {
  CommandLine commandLine = CommandLine::fromArgv(argv);
  if (commandLine.service) {
    ServiceApi::instance().takeServiceManagerEnvironment();
    // The service ends the process itself unless it was stopped.
    ServiceRUK::instance(std::move(commandLine)).dispatch();
    return 0;
  }

  RUK ruk(std::move(commandLine));
  ruk.setSilent(silentAfterArguments(ruk.silent(), argv));
  ruk.run(true);
  pausePrompt(ruk.launcherProperties());
  return static_cast<int>(ruk.exitCode());
}

}  // namespace

int runLauncher(const std::vector<std::string>& argv) {
  platform::disableRedirection();
  trace::startFromEnvironment();
  int exitCode = kFailureExitCode;
  runReportingErrors([&] { exitCode = run(argv); });
  // The Java program has ended, or none was started: the launch properties
  // file, which holds the whole environment, has no reader left.
  LaunchPropertiesFile::instance().remove();
  return exitCode;
}

bool runReportingErrors(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const TerminalError& error) {
    Console::instance().errorLine(error.message());
  } catch (const std::exception& error) {
    Console::instance().errorLine(L"an unknown exception has occurrred.\n" + platform::toWide(error.what()));
  }
  return false;
}

}  // namespace launcher
