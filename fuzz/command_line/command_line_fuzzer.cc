// Feeds arbitrary bytes to the launcher's command-line parse, as one command
// line and as an argument vector (NUL-separated). An argument vector comes back
// unchanged, unless it is refused (a double quote, a "*" with a blank) or holds
// what the parse changes or takes (a run of blanks, the service option).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/command_line_args.h"
#include "launcher/launcher_errors.h"
#include "platform/strings.h"

namespace {

bool comesBackUnchanged(const std::string& argument) {
  return argument.find('"') == std::string::npos && argument.find("  ") == std::string::npos &&
         argument.find("-qmrukservice") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const launcher::CommandLine parsed = launcher::parseCommandLineText(platform::toWide(bytes));
  if (parsed.service != !parsed.serviceName.empty()) __builtin_trap();

  std::vector<std::string> argv;
  for (size_t start = 0; start <= bytes.size();) {
    const size_t end = std::min(bytes.find('\0', start), bytes.size());
    argv.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& argument : argv)
    if (!comesBackUnchanged(argument)) return 0;
  // A program path cannot hold a "*" where this text comes from; with a blank
  // it would keep its quotes (and then not be found).
  if (argv[0].find('*') != std::string::npos && argv[0].find(' ') != std::string::npos) return 0;
  std::wstring line;
  try {
    line = launcher::systemCommandLine(argv);
  } catch (const launcher::TerminalError&) {
    return 0;
  }
  const launcher::CommandLine back = launcher::parseCommandLineText(line);
  if (back.service || back.arguments.size() != argv.size()) __builtin_trap();
  for (size_t i = 0; i < argv.size(); ++i)
    if (back.arguments[i] != platform::toWide(argv[i])) __builtin_trap();
  return 0;
}
