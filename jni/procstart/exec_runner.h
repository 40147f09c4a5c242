// Starts a program and waits a bounded time for it, the way the start methods
// of ExecProcess do.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "jni/procstart/exec_command.h"

namespace procstart {

struct ExecResult {
  // 0 when the program was started, otherwise the system error code (errno:
  // 2 when the file does not exist, 13 when it is not an executable file).
  int error = 0;
  // The program's exit code (128 + signal when a signal ended it); 0 when it
  // was not started or still ran at the limit.
  int exitCode = 0;
};

// Starts command.executable with command.argv, inheriting the standard
// streams, environment and working directory, and waits until it ends or
// `limit` has passed, whichever comes first. A program still running at the
// limit keeps running; it is collected when it ends, so it never stays behind
// as a zombie.
ExecResult execAndWait(const ExecCommand& command, std::chrono::milliseconds limit);

}  // namespace procstart
