// What the launcher's application class data archive saves at start, and what
// making it costs.
//
// For each JDK, ships the launcher three times into a temporary folder, each
// beside a .ruk file that runs StartupWork (a program that loads some five
// thousand classes of the JDK) with that JDK, and times, interleaved in the
// same run:
//   launcher, without       the .ruk file without ruk.nl.java.class.data.sharing;
//   launcher, warm          with it, the archive made by an earlier run;
//   launcher, first run     with it, the class-data folder and the cache folder
//                           removed before each run, so that each run makes
//                           the archive;
// and, as the floors of those three, java started directly:
//   java                    java -cp <jar> StartupWork;
//   java, archive           with -XX:SharedArchiveFile= of an archive made
//                           ahead: the least a warm start can take;
//   java, making archive    making the archive at exit, as the launcher's first
//                           run has the VM do.
// Prints the median wall time of each, the ratios warm/without and
// first/without with their targets, and the same ratios of the floors.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/class_data_sharing/jdk.h"
#include "bench/class_data_sharing/timed_run.h"

namespace fs = std::filesystem;

namespace {

constexpr double kWarmTarget = 0.85;
constexpr double kFirstTarget = 1.5;
const char* const kMainClass = "StartupWork";
const char* const kDefaultJavas[] = {"/usr/lib/jvm/java-17-openjdk-amd64",
                                     "/usr/lib/jvm/temurin-25-jdk-amd64"};

struct Options {
  int runs = 11;
  std::string console = RUK_CONSOLE_PATH;
  std::string jar = RUK_STARTUP_WORK_JAR;
  std::vector<std::string> javas;  // empty: kDefaultJavas
};

void printUsage(const char* program) {
  std::printf(
      "usage: %s [--runs N] [--java PATH]... [--console PATH] [--jar PATH]\n"
      "For each JDK (--java: its home or its bin/java, as often as needed;\n"
      "default: %s and %s), times the launcher\n"
      "running a program that loads a few thousand classes without the class data\n"
      "sharing flag, with it and a warm archive, and with it on a first run that\n"
      "makes the archive, against java started directly the same three ways, and\n"
      "prints the median wall time of each (default: %d runs each, interleaved)\n"
      "and the ratios warm/without (target <= %.2f) and first/without (target <= %.2f).\n",
      program, kDefaultJavas[0], kDefaultJavas[1], Options().runs, kWarmTarget, kFirstTarget);
}

// Returns an error message, or nothing when the options are good.
std::optional<std::string> parseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      printUsage(argv[0]);
      std::exit(0);
    }
    if (arg != "--runs" && arg != "--java" && arg != "--console" && arg != "--jar")
      return "unknown option " + arg;
    if (i + 1 >= argc) return arg + " needs a value";
    const std::string value = argv[++i];
    if (arg == "--runs") {
      options->runs = std::atoi(value.c_str());
      if (options->runs < 1) return "--runs needs a number of at least 1, not " + value;
    } else if (arg == "--java") {
      options->javas.push_back(value);
    } else if (arg == "--console") {
      options->console = value;
    } else {
      options->jar = value;
    }
  }
  if (options->javas.empty()) options->javas.assign(std::begin(kDefaultJavas), std::end(kDefaultJavas));
  return std::nullopt;
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> readLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Regular files under `folder` (none when it does not exist), with the time
// each was last written.
std::map<fs::path, fs::file_time_type> filesUnder(const fs::path& folder) {
  std::map<fs::path, fs::file_time_type> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file()) files[it->path()] = it->last_write_time();
  return files;
}

// A launcher shipped as "startup" in `folder`, beside startup.ruk that runs
// StartupWork from lib/ with `java`, the class data sharing flag set or not.
// Its launch properties file goes to a tmp folder beside `folder`, and
// XDG_CACHE_HOME names a cache folder beside it, so that no other cache is
// found.
struct ShippedApp {
  ShippedApp(const Options& options, const fs::path& folder, const fs::path& java,
             const fs::path& classList, bool sharing)
      : folder(folder), cache(folder.string() + "-cache") {
    const fs::path tmp = folder.string() + "-tmp";
    const fs::path jar = fs::path("lib") / fs::path(options.jar).filename();
    fs::create_directories(folder / "lib");
    fs::create_directories(tmp);
    fs::create_directories(cache);
    fs::copy_file(options.jar, folder / jar, fs::copy_options::overwrite_existing);
    fs::copy_file(options.console, folder / "startup", fs::copy_options::overwrite_existing);
    writeFile(folder / "startup.ruk",
              std::string("ruk.nl.java.launcher.main.class=") + kMainClass + "\n" +
                  "ruk.class.path=" + jar.string() + "\n" +
                  "ruk.nl.current.vm=" + java.string() + "\n" +
                  "ruk.nl.valid.vm.list=ALL\n" +
                  (sharing ? "ruk.nl.java.class.data.sharing=true\n" : ""));
    command.argv = {(folder / "startup").string(), classList.string()};
    command.environment = environmentWith({"TMPDIR=" + tmp.string(), "XDG_CACHE_HOME=" + cache.string()});
  }

  // Removes every archive the launcher may have made, wherever it put it.
  void removeArchives() const {
    fs::remove_all(folder / "class-data");
    fs::remove_all(cache);
    fs::create_directories(cache);
  }

  std::map<fs::path, fs::file_time_type> archives() const {
    std::map<fs::path, fs::file_time_type> files = filesUnder(folder / "class-data");
    files.merge(filesUnder(cache));
    return files;
  }

  fs::path folder;
  fs::path cache;
  Command command;
};

struct Contender {
  std::string name;
  Command command;
  // Done before each run, untimed: removing the archive a first run makes.
  std::function<void()> beforeEachRun = [] {};
  // Runs before the timed ones; the output of the last is checked.
  int warmUpRuns = 1;
  // The VM notes on standard output the classes it leaves out of an archive
  // it makes; any other contender should print the program's line alone.
  bool makesArchive = false;
  std::vector<double> times = {};
};

// Checks that `contender` printed the program's line, and shows the VM's log
// lines it printed besides (a warning that an archive was not used tells why
// a time is what it is).
void checkOutput(const Contender& contender, const fs::path& output) {
  const std::vector<std::string> lines = readLines(output);
  bool started = false;
  std::vector<std::string> others;
  for (const std::string& line : lines) {
    if (line.rfind("started: ", 0) == 0)
      started = true;
    else
      others.push_back(line);
  }
  if (!started) {
    std::string text = contender.name + " printed no \"started:\" line";
    for (size_t i = 0; i < others.size() && i < 5; ++i) text += "\n  " + others[i];
    throw std::runtime_error(text);
  }
  if (contender.makesArchive) return;
  int shown = 0;
  for (const std::string& line : others)
    if (line.rfind("[", 0) == 0 && shown++ < 5)
      std::printf("note: %s: the VM printed: %s\n", contender.name.c_str(), line.c_str());
}

// Runs each contender's warm-up runs and checks the output of the last.
void warmUp(std::vector<Contender>& contenders, const fs::path& folder) {
  const fs::path output = folder / "warm-up.out";
  for (Contender& c : contenders) {
    for (int i = 1; i <= c.warmUpRuns; ++i) {
      c.beforeEachRun();
      timeRun(c.command, i == c.warmUpRuns ? output.string() : "");
    }
    checkOutput(c, output);
  }
}

// Runs `runs` rounds of one run of each contender, their output discarded.
// The disk is synced before each run, so that writing back an archive made by
// the run before falls in no other run's time.
void timeRounds(std::vector<Contender>& contenders, int runs, const std::string& label) {
  for (int run = 0; run < runs; ++run) {
    for (Contender& c : contenders) {
      c.beforeEachRun();
      sync();
      c.times.push_back(timeRun(c.command));
    }
    std::fprintf(stderr, "\r%s: run %d/%d", label.c_str(), run + 1, runs);
  }
  std::fprintf(stderr, "\n");
}

// The classes StartupWork loads: all, and those the JDK's own archive holds.
void printClassesLoaded(const Jdk& jdk, const std::vector<std::string>& program, const fs::path& folder) {
  const fs::path log = folder / "class-load.out";
  std::vector<std::string> argv = {jdk.java.string(), "-Xlog:class+load"};
  argv.insert(argv.end(), program.begin(), program.end());
  timeRun({argv, std::nullopt}, log.string());
  int loaded = 0;
  int shared = 0;
  for (const std::string& line : readLines(log)) {
    if (line.find("[class,load]") == std::string::npos) continue;
    ++loaded;
    if (line.find("source: shared objects file") != std::string::npos) ++shared;
  }
  std::printf("the program loads %d classes (-Xlog:class+load), %d of them from the JDK's own archive\n",
              loaded, shared);
}

// The VM options that make an archive at `archive` on exit, as the launcher
// has the VM make it on a first run.
std::vector<std::string> makingArchiveOptions(const Jdk& jdk, const fs::path& archive) {
  if (jdk.feature >= 19) return {"-XX:+AutoCreateSharedArchive", "-XX:SharedArchiveFile=" + archive.string()};
  return {"-XX:ArchiveClassesAtExit=" + archive.string()};
}

struct Ratios {
  int feature;
  double warm;
  double first;
  double warmFloor;
  double firstFloor;
};

void printRatio(const char* name, double ratio, double target, double floor) {
  std::printf("%-16s %5.2f  (target <= %.2f: %s; floor, java directly: %.2f)\n", name, ratio, target,
              ratio <= target ? "met" : "missed", floor);
}

Ratios benchmarkJdk(const Options& options, const Jdk& jdk, const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path jar = folder / fs::path(options.jar).filename();
  fs::copy_file(options.jar, jar);
  const fs::path classList = folder / "classes.txt";
  timeRun({{jdk.java.string(), "-cp", jar.string(), kMainClass, "--list-classes"}, std::nullopt},
          classList.string());
  const std::vector<std::string> program = {"-cp", jar.string(), kMainClass, classList.string()};
  auto java = [&](std::vector<std::string> vmOptions) {
    vmOptions.insert(vmOptions.begin(), jdk.java.string());
    vmOptions.insert(vmOptions.end(), program.begin(), program.end());
    return Command{vmOptions, std::nullopt};
  };

  std::printf("\n== JDK %d: %s\n", jdk.feature, jdk.java.c_str());
  std::printf("classes listed: %zu\n", readLines(classList).size());
  printClassesLoaded(jdk, program, folder);

  const fs::path floorArchive = folder / "floor.jsa";
  timeRun(java({"-XX:ArchiveClassesAtExit=" + floorArchive.string()}), (folder / "floor.out").string());
  if (!fs::exists(floorArchive)) throw std::runtime_error("java made no archive at " + floorArchive.string());
  const fs::path madeArchive = folder / "made.jsa";

  const ShippedApp without(options, folder / "without", jdk.java, classList, false);
  const ShippedApp warm(options, folder / "warm", jdk.java, classList, true);
  const ShippedApp first(options, folder / "first", jdk.java, classList, true);
  std::vector<Contender> contenders = {
      {.name = "launcher, without", .command = without.command},
      {.name = "launcher, warm", .command = warm.command, .warmUpRuns = 2},
      {.name = "launcher, first run",
       .command = first.command,
       .beforeEachRun = [&first] { first.removeArchives(); },
       .makesArchive = true},
      {.name = "java", .command = java({})},
      {.name = "java, archive", .command = java({"-XX:SharedArchiveFile=" + floorArchive.string()})},
      {.name = "java, making archive",
       .command = java(makingArchiveOptions(jdk, madeArchive)),
       .beforeEachRun = [&madeArchive] { fs::remove(madeArchive); },
       .makesArchive = true},
  };
  std::printf("runs: %d each, interleaved (after a warm-up run; two for the warm launcher)\n", options.runs);

  warmUp(contenders, folder);
  // The warm launcher's archive, made by its first warm-up run, must stay as
  // it is through the timed runs for them to be warm ones.
  const std::map<fs::path, fs::file_time_type> warmArchives = warm.archives();
  timeRounds(contenders, options.runs, "JDK " + std::to_string(jdk.feature));
  if (warmArchives.empty())
    std::printf("note: the launcher made no archive: ruk.nl.java.class.data.sharing had no effect\n");
  else if (warm.archives() != warmArchives)
    std::printf("note: the warm launcher's archive was rewritten during the timed runs\n");
  else if (first.archives().empty())
    std::printf("note: the first-run launcher's last run made no archive\n");
  for (const auto& archive : warmArchives)
    std::printf("archive: %s (%ju bytes)\n", fs::relative(archive.first, folder).c_str(),
                static_cast<uintmax_t>(fs::file_size(archive.first)));

  for (const Contender& c : contenders)
    std::printf("%-22s median %7.1f ms  (%.1f to %.1f)\n", c.name.c_str(), median(c.times),
                *std::min_element(c.times.begin(), c.times.end()),
                *std::max_element(c.times.begin(), c.times.end()));
  auto medianOf = [&](int i) { return median(contenders[i].times); };
  const Ratios ratios = {jdk.feature, medianOf(1) / medianOf(0), medianOf(2) / medianOf(0),
                         medianOf(4) / medianOf(3), medianOf(5) / medianOf(3)};
  printRatio("warm / without:", ratios.warm, kWarmTarget, ratios.warmFloor);
  printRatio("first / without:", ratios.first, kFirstTarget, ratios.firstFloor);
  std::printf("launcher - java: without %+.1f ms, warm %+.1f ms (over java, archive), first %+.1f ms "
              "(over java, making archive)\n",
              medianOf(0) - medianOf(3), medianOf(1) - medianOf(4), medianOf(2) - medianOf(5));
  return ratios;
}

// A fresh folder under /tmp, removed with everything in it.
struct TemporaryFolder {
  TemporaryFolder() {
    char pattern[] = "/tmp/class-data-sharing-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  fs::path path;
};

int runBenchmark(const Options& options) {
  const TemporaryFolder temporary;
  std::ifstream loadAverage("/proc/loadavg");
  std::string load;
  std::getline(loadAverage, load);
  std::printf("load average: %s\n", load.c_str());

  std::vector<Ratios> results;
  for (size_t i = 0; i < options.javas.size(); ++i) {
    std::string reason;
    const std::optional<Jdk> jdk = findJdk(options.javas[i], &reason);
    if (!jdk) {
      std::printf("\nskipped: %s\n", reason.c_str());
      continue;
    }
    if (jdk->feature < 13) {
      std::printf("\nskipped: %s is JDK %d; dynamic class data archives need JDK 13 or later\n",
                  jdk->java.c_str(), jdk->feature);
      continue;
    }
    const fs::path folder = temporary.path / ("vm" + std::to_string(i + 1));
    results.push_back(benchmarkJdk(options, *jdk, folder));
  }
  if (results.empty()) {
    std::fprintf(stderr, "class_data_sharing: none of the JDKs given is installed\n");
    return 1;
  }
  std::printf("\n%-8s %14s %14s\n", "", "warm/without", "first/without");
  for (const Ratios& r : results)
    std::printf("JDK %-4d %14.2f %14.2f   (java directly: %.2f, %.2f)\n", r.feature, r.warm, r.first,
                r.warmFloor, r.firstFloor);
  std::printf("%-8s %10s%.2f %10s%.2f\n", "target", "<= ", kWarmTarget, "<= ", kFirstTarget);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::optional<std::string> error = parseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "class_data_sharing: %s (see --help)\n", error->c_str());
    return 2;
  }
  try {
    return runBenchmark(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "\nclass_data_sharing: %s\n", e.what());
    return 1;
  }
}
