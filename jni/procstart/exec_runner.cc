#include "jni/procstart/exec_runner.h"

#include "platform/process.h"

namespace procstart {

ExecResult execAndWait(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  ExecResult result;
  platform::Process process = platform::startProcess(argv, {}, &result.error);
  if (!process.valid()) return result;
  if (std::optional<int> code = process.waitFor(limit)) {
    result.exitCode = *code;
  } else {
    process.release();
  }
  return result;
}

}  // namespace procstart
