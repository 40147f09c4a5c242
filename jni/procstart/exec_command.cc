#include "jni/procstart/exec_command.h"

#include <algorithm>

#include "platform/command_line.h"

namespace procstart {
namespace {

constexpr std::string_view kLibraryStem = "procstart64";

}  // namespace

ExecCommand composeExecCommand(std::string_view program, std::string_view folder, std::string_view arguments) {
  std::string path = std::string(folder) + std::string(program);
  std::replace(path.begin(), path.end(), '\\', '/');

  // A placeholder word in front makes every argument follow the argument rules
  // (the first word of a command line follows the program-name rule).
  std::vector<std::string> argv = platform::splitCommandLine("x " + std::string(arguments));
  argv[0] = path.substr(path.rfind('/') + 1);
  return {std::move(path), std::move(argv)};
}

std::string diagnosticLines(std::string_view modulePath) {
  const std::string path(modulePath);
  const size_t found = path.find(kLibraryStem);
  std::string second;
  if (found != std::string::npos && found > 0) {
    second = "Success " + path + " and value " + std::to_string(found);
  } else {
    second = "fail " + path + " and value " + (found == 0 ? "0" : "-1");
  }
  return " debug " + path + "\n" + second + "\n";
}

}  // namespace procstart
