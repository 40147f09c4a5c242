/*
 * Holds two yes-or-no checks on a VM. One starts a class on the VM and judges it by the exit code;
 * the other looks at the folder of the executable and tells the user when it refuses. Both write
 * their outcome to the trace, the second only on refusal.
 */
#include "launcher/jvm/jvm_validation.h"

#include <cstdio>
#include <exception>

#include "launcher/jvm/jvm.h"
#include "launcher/jvm/jvm_copy.h"
#include "launcher/jvm/secure_folder.h"
#include "launcher/message_table.h"
#include "launcher/trace.h"
#include "platform/strings.h"
#include "platform/terminal.h"

namespace launcher {

bool validatorAccepts(const JVM& vm, const std::wstring& text) {
  // Starts from default settings, so of the VM's own settings only the class path is passed on to
  // the run.
  LaunchSettings settings;
  settings.mainClass = kValidatorClass;
  settings.classPath = vm.settings.classPath;
  settings.applicationArguments = {L"1", text};
  int exitCode = -1;
  try {
    // A copy is started, which leaves the const record alone. If the process is not valid,
    // exitCode stays -1 and the VM is rejected.
    platform::Process process = copyJvm(vm, vm.settings)->composeAndStart(settings, true);
    if (process.valid()) exitCode = process.exitCode() ? *process.exitCode() : process.wait();
  } catch (const std::exception&) {
    // Not started: counts as a rejection.
  }
  if (trace::on())
    trace::event("validator", text + L" on " + trace::quoted(vm.executablePath().path()) +
                                  (exitCode == -1 ? L": not started"
                                                  : L": exit code " + std::to_wstring(exitCode)));
  return exitCode == 0;
}

bool passesSecureFolderGate(const FilePath& executable, const LaunchSettings& settings) {
  if (!secureFolderRuleApplies(settings.secureFolderCheck)) return true;
  // Only kFolderUnsecured refuses; a folder that cannot be examined passes.
  if (checkSecureFolder(executable.parentFile().path()) != kFolderUnsecured) return true;
  if (trace::on())
    trace::event("refused",
                 trace::quoted(executable.path()) + L": secure-folder rule at its start");

  std::printf(
      "\nSecurity Error! The JVM %s used for this installer seems to have been installed in a unsecured location "
      "(non-admin user folder). Installer would now exit. Please reach out to your vendor for more details.\n",
      platform::toUtf8(executable.path()).c_str());
  // Flushed first so the console text is out before the message box appears.
  std::fflush(stdout);
  MessageTable& messages = MessageTable::instance();
  platform::showMessageBox(platform::toUtf8(messages.get(kMessageSecurityError)),
                           platform::toUtf8(messages.get(kMessageUnsecuredLocation)));
  return false;
}

}  // namespace launcher
