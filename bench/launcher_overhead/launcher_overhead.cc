// How much wall time the launcher adds to starting a Java program.
//
// Ships the launcher into a temporary folder beside a .ruk file that names a
// trivial class in lib/ and this machine's JDK, then times, in the same run
// and interleaved, three ways of running that class:
//   launcher      the launcher, which composes the command line, writes the
//                 launch properties file and starts java;
//   same command  java started directly with the very command line the launcher
//                 composed (captured once through a recording stand-in for java);
//   plain java    java -cp <jar> Main.
// "launcher - same command" is the launcher's own cost; "same command - plain
// java" is what the options the launcher writes cost the VM. A VM start takes
// tens of milliseconds and varies by more than the launcher's cost, so the
// launcher is also timed, more often, with a stand-in java that does nothing
// (a copy of /bin/true), against two others starting that stand-in:
//   bare spawn    a statically linked program that only posix_spawns it and
//                 waits (bare_spawn.c): the least any launcher can cost;
//   no-op java    the stand-in started directly.
// The launcher's cost over the stand-in is printed as a ratio to the bare
// spawn's cost over it.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  int runs = 21;
  int noOpRuns = 201;
  std::string console = RUK_CONSOLE_PATH;
  std::string bareSpawn = RUK_BARE_SPAWN_PATH;
  std::string java = RUK_JAVA_PATH;
  std::string jar = RUK_OVERHEAD_JAR;
};

void printUsage(const char* program) {
  std::printf(
      "usage: %s [--runs N] [--no-op-runs N] [--console PATH] [--bare-spawn PATH]\n"
      "          [--java PATH] [--jar PATH]\n"
      "Times the launcher against starting the same Java class directly and\n"
      "prints the median wall time of each (default: %d runs each), then the\n"
      "launcher with a java that does nothing against a bare static spawner of\n"
      "it (default: %d runs each) and the ratio of their costs.\n",
      program, Options().runs, Options().noOpRuns);
}

bool parseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      printUsage(argv[0]);
      std::exit(0);
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--runs" || arg == "--no-op-runs") {
      int& runs = arg == "--runs" ? options->runs : options->noOpRuns;
      runs = std::atoi(value.c_str());
      if (runs < 1) return false;
    } else if (arg == "--console") {
      options->console = value;
    } else if (arg == "--bare-spawn") {
      options->bareSpawn = value;
    } else if (arg == "--java") {
      options->java = value;
    } else if (arg == "--jar") {
      options->jar = value;
    } else {
      return false;
    }
  }
  return true;
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A launcher named `name` in `folder`, with `name`.ruk that runs Main from
// lib/ with `java`, shipped as an application is.
fs::path shipLauncher(const Options& options, const fs::path& folder, const std::string& name,
                      const fs::path& java) {
  const fs::path program = folder / name;
  const fs::path jar = fs::path("lib") / fs::path(options.jar).filename();
  fs::create_directories(folder / "lib");
  fs::copy_file(options.jar, folder / jar, fs::copy_options::overwrite_existing);
  fs::copy_file(options.console, program, fs::copy_options::overwrite_existing);
  writeFile(folder / (name + ".ruk"),
            "ruk.nl.java.launcher.main.class=Main\n"
            "ruk.class.path=" + jar.string() + "\n"
            "ruk.nl.current.vm=" + java.string() + "\n");
  return program;
}

// Wall time of one run in milliseconds, its output discarded; throws when the
// program fails.
double timeRun(const std::vector<std::string>& argv) {
  static const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  platform::StartOptions options;
  options.passDescriptors = {{devNull, 1}};
  const auto start = std::chrono::steady_clock::now();
  int error = 0;
  platform::Process process = platform::startProcess(argv, options, &error);
  if (!process.valid()) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  const int code = process.wait();
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  if (code != 0) throw std::runtime_error(argv[0] + " exited with " + std::to_string(code));
  return elapsed.count();
}

// A JDK home in `folder` whose bin/java is `program` (copied), with the real
// JDK's release file, so that the launcher describes it as the same version.
fs::path standInJdk(const fs::path& folder, const fs::path& program, const fs::path& java) {
  fs::create_directories(folder / "bin");
  fs::copy_file(java.parent_path().parent_path() / "release", folder / "release");
  fs::copy_file(program, folder / "bin" / "java");
  fs::permissions(folder / "bin" / "java", fs::perms::owner_all);
  return folder / "bin" / "java";
}

// The command line the launcher composes for `java`, captured with a stand-in
// that records its arguments.
std::vector<std::string> captureLauncherCommand(const Options& options, const fs::path& folder,
                                                const fs::path& java) {
  const fs::path record = folder / "captured-arguments";
  writeFile(folder / "record-arguments", "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record.string() + "'\n");
  const fs::path recorder = standInJdk(folder / "capture-jdk", folder / "record-arguments", java);
  timeRun({shipLauncher(options, folder, "capture", recorder).string()});

  std::ifstream in(record, std::ios::binary);
  const std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> argv{java.string()};
  for (size_t start = 0; start < recorded.size();) {
    const size_t end = recorded.find('\0', start);
    argv.push_back(recorded.substr(start, end - start));
    start = end + 1;
  }
  return argv;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A fresh folder under /tmp, removed with everything in it.
struct TemporaryFolder {
  TemporaryFolder() {
    char pattern[] = "/tmp/launcher-overhead-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

struct Contender {
  const char* name;
  std::vector<std::string> argv;
  std::vector<double> times;
};

// Runs every contender once to warm up, then `runs` times, interleaved, and
// prints the median wall time of each.
void timeInterleaved(std::vector<Contender>& contenders, int runs) {
  for (Contender& c : contenders) timeRun(c.argv);
  for (int run = 0; run < runs; ++run) {
    for (Contender& c : contenders) c.times.push_back(timeRun(c.argv));
    std::fprintf(stderr, "\rrun %d/%d", run + 1, runs);
  }
  std::fprintf(stderr, "\n");
  for (const Contender& c : contenders)
    std::printf("%-23s median %7.2f ms\n", c.name, median(c.times));
}

int runBenchmark(const Options& options) {
  const TemporaryFolder temporary;
  const fs::path& folder = temporary.path;
  // Where the launcher writes (and removes) its launch properties file.
  setenv("TMPDIR", folder.c_str(), 1);

  const fs::path java = fs::canonical(options.java);
  std::vector<Contender> withVm = {
      {"launcher", {shipLauncher(options, folder, "overhead", java).string()}, {}},
      {"same command", captureLauncherCommand(options, folder, java), {}},
      {"plain java", {java.string(), "-cp", options.jar, "Main"}, {}},
  };
  std::printf("java: %s\nruns: %d each, interleaved (after one warm-up run)\n", java.c_str(),
              options.runs);
  timeInterleaved(withVm, options.runs);
  const double launcher = median(withVm[0].times);
  const double same = median(withVm[1].times);
  const double plain = median(withVm[2].times);
  std::printf("launcher - same command:   %+7.2f ms  (the launcher's own cost)\n", launcher - same);
  std::printf("launcher - plain java:     %+7.2f ms  (of which the options it writes: %+.2f ms)\n",
              launcher - plain, same - plain);

  const fs::path noOp = standInJdk(folder / "no-op-jdk", "/bin/true", java);
  std::vector<Contender> withNoOp = {
      {"launcher, no-op java", {shipLauncher(options, folder, "no-op", noOp).string()}, {}},
      {"bare spawn, no-op java", {options.bareSpawn, noOp.string()}, {}},
      {"no-op java", {noOp.string()}, {}},
  };
  std::printf("\nwith a java that does nothing: %d runs each, interleaved\n", options.noOpRuns);
  timeInterleaved(withNoOp, options.noOpRuns);
  const double launcherCost = median(withNoOp[0].times) - median(withNoOp[2].times);
  const double floorCost = median(withNoOp[1].times) - median(withNoOp[2].times);
  std::printf("launcher - no-op java:     %+7.2f ms\n", launcherCost);
  std::printf("bare spawn - no-op java:   %+7.2f ms\n", floorCost);
  std::printf("ratio:                     %7.2fx  (the launcher's cost over the bare spawn's; target <= 1.3x)\n",
              launcherCost / floorCost);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, &options)) {
    printUsage(argv[0]);
    return 2;
  }
  try {
    return runBenchmark(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "launcher_overhead: %s\n", e.what());
    return 1;
  }
}
