// Runs the search driven by JVM specification files in the current directory
// (which holds the jvmspecs folder) and prints "vm=" and the executable of the
// VM found, or "none", or "error: " and what went wrong.
//
//   jvm_spec_probe SELECTOR WORKING_DIRECTORY SPEC_FILE...
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "launcher/jvm/spec_search.h"
#include "launcher/trace.h"
#include "platform/strings.h"

int main(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: %s SELECTOR WORKING_DIRECTORY SPEC_FILE...\n", argv[0]);
    return argc < 3 ? 2 : 0;
  }
  // RUK_TRACE traces the search as it does the launcher's.
  launcher::trace::startFromEnvironment();
  launcher::LaunchSettings settings;
  settings.workingDirectory.setPath(platform::toWide(argv[2]));
  std::vector<std::wstring> names;
  for (int i = 3; i < argc; ++i) names.push_back(platform::toWide(argv[i]));
  try {
    std::unique_ptr<launcher::JVM> vm = launcher::findSpecifiedJvm(names, std::atoll(argv[1]), settings);
    std::printf("vm=%s\n", vm ? platform::toUtf8(vm->executablePath().path()).c_str() : "none");
  } catch (const std::exception& error) {
    std::printf("vm=error: %s\n", error.what());
  }
  return 0;
}
