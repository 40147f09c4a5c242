/*
 * Starts a program, waits for it up to the limit, and lets go of the handle when the wait yields
 * no exit code.
 */
#include "jni/procstart/exec_runner.h"

#include "platform/process.h"

namespace procstart {

ExecResult execAndWait(const ExecCommand& command, std::chrono::milliseconds limit) {
  ExecResult result;
  platform::StartOptions options;
  options.executable = command.executable;
  platform::Process process = platform::startProcess(command.argv, options, &result.error);
  if (!process.valid()) return result;
  if (std::optional<int> code = process.waitFor(limit)) {
    // Otherwise exitCode keeps its initial 0.
    result.exitCode = *code;
  } else {
    process.release();
  }
  return result;
}

}  // namespace procstart
