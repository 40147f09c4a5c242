// A helper process of the benchmark. Its standard input is a pipe that it
// reads until end of file: closing the pipe asks it to end. It may hand lines
// back (object references) on its descriptor 3.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace ksvbench {

class ChildProcess {
 public:
  // Starts argv; throws std::runtime_error when it cannot be started.
  ChildProcess(const std::vector<std::string>& argv, bool withReplyChannel);
  // Ends the child (see end()).
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line the child writes on its descriptor 3, without the newline;
  // throws std::runtime_error when it closes it without writing one.
  std::string readReply();

  // Closes the child's standard input and waits for its exit code; a child
  // still running after a few seconds is killed.
  int end();

 private:
  std::string name_;
  platform::Process process_;
  int input_ = -1;
  int reply_ = -1;
};

}  // namespace ksvbench
