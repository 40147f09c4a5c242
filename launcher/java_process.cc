#include "launcher/java_process.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "launcher/launcher_errors.h"
#include "launcher/message_table.h"
#include "launcher/trace.h"
#include "platform/command_line.h"
#include "platform/strings.h"

namespace launcher {

namespace {

// Message 103 with the system error code in place of its %d.
std::wstring startFailedMessage(int error) {
  std::wstring text = MessageTable::instance().get(kMessageJvmStartFailed);
  const size_t at = text.find(L"%d");
  if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(error));
  return text;
}

}  // namespace

platform::Process createJavaProcess(const LaunchSettings& settings, const std::wstring& commandLine, bool wait) {
  std::vector<std::string> argv;
  for (const std::wstring& argument : platform::splitCommandLine(commandLine))
    argv.push_back(platform::toUtf8(argument));

  platform::StartOptions options;
  // A launcher that ignores the hangup (a service, or one started by nohup)
  // keeps its Java program from ending on it too.
  options.keepIgnoredSignals = {SIGHUP};
  if (settings.service) {
    options.newProcessGroup = true;
    // The thread that starts a service's Java program waits for it to end,
    // so only the launcher's own end (killed) sends this.
    options.parentDeathSignal = SIGTERM;
  }
  if (!settings.workingDirectory.path().empty())
    options.workingDirectory = platform::toUtf8(FilePath::fullPath(settings.workingDirectory.path(), false));

  if (trace::on()) {
    std::vector<std::wstring> traced;
    for (const std::string& argument : argv) traced.push_back(platform::toWide(argument));
    trace::event("java argv", trace::joinedArguments(traced));
    trace::event("java working directory",
                 options.workingDirectory.empty()
                     ? L"the launcher's own"
                     : trace::quoted(platform::toWide(options.workingDirectory)));
  }
  int error = ENOENT;
  platform::Process process;
  if (!argv.empty()) process = platform::startProcess(argv, options, &error);
  if (!process.valid()) throw TerminalError(startFailedMessage(error));
  if (wait) process.wait();
  return process;
}

}  // namespace launcher
