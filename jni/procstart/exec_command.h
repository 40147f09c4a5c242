// What ExecHiddenProcess and ExecMinimizedProcess start, composed from their
// three texts: the program, the folder placed in front of it, and the
// arguments. Pure text logic; starting the program is exec_runner's job.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace procstart {

// The argument vector of the program to start. argv[0] is the application
// path, the file that is started: folder followed directly by program (no
// separator is added), '\' written as '/'. A path without any '/' names a file
// in the current directory and is written "./name", so it is never searched on
// PATH. The arguments follow, split with the Windows command-line rules; empty
// arguments add nothing.
std::vector<std::string> composeExecArgv(std::string_view program, std::string_view folder,
                                         std::string_view arguments);

// The two lines printed at the start of each call: " debug <path>", then
// "Success <path> and value <n>" when the library's file name stem occurs in its
// path after the first character (n = its position), else "fail <path> and
// value <n>" (n = 0 when the path starts with the stem, -1 when it lacks it).
std::string diagnosticLines(std::string_view modulePath);

}  // namespace procstart
