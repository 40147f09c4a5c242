// What ExecHiddenProcess and ExecMinimizedProcess start, composed from their
// three texts: the program, the folder placed in front of it, and the
// arguments. Pure text logic; starting the program is exec_runner's job.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace procstart {

// What a start call starts.
struct ExecCommand {
  // The application path: folder followed directly by program (no separator
  // is added), '\' written as '/'. It is the file started, never one searched
  // on PATH: a path without any '/' names a file in the current directory.
  std::string executable;
  // The program's name, the part of the application path after its last
  // separator, then the arguments split with the Windows command-line rules;
  // empty arguments add nothing.
  std::vector<std::string> argv;
};

ExecCommand composeExecCommand(std::string_view program, std::string_view folder, std::string_view arguments);

// The two lines printed at the start of each call: " debug <path>", then
// "Success <path> and value <n>" when the library's file name stem occurs in its
// path after the first character (n = its position), else "fail <path> and
// value <n>" (n = 0 when the path starts with the stem, -1 when it lacks it).
std::string diagnosticLines(std::string_view modulePath);

}  // namespace procstart
