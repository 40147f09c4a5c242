// Times the search for installed VMs over 20 PATH folders and a registry file
// with 50 JVM entries, and, in the same run, what a launcher would spend that
// starts each candidate with -version to learn what it is. Prints both and
// their ratio. Then times the search over registries of 16,000 and 64,000
// distinct entries and prints how the time grows with four times the entries
// (4 when the search is linear in them, 16 when quadratic).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/jvm/installed_jvms.h"
#include "platform/process.h"
#include "platform/registry_store.h"
#include "platform/strings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPathFolders = 20;
constexpr int kRegistryEntries = 50;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The search's time over a registry of `entries` JDKs, each in a home of its
// own (nothing on PATH): what reading, listing and removing duplicates cost.
double largeRegistrySearch(int entries) {
  std::string registry = "Windows Registry Editor Version 5.00\r\n";
  for (int i = 0; i < entries; ++i)
    registry += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK\\17.0.1-" + std::to_string(i) +
                "]\r\n\"JavaHome\"=\"/opt/jdk-" + std::to_string(i) + "\"\r\n";
  platform::RegistryStore::replaceInstance(platform::RegistryStore::parse(registry));
  const auto start = Clock::now();
  const launcher::JvmList list = launcher::findInstalledJvms(false, launcher::Path());
  const double elapsed = millisecondsSince(start);
  if (list.size() != static_cast<std::size_t>(entries)) std::fprintf(stderr, "unexpected: %zu records\n", list.size());
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }

  const fs::path java = fs::canonical(RUK_JAVA_PATH);
  const fs::path jdk = java.parent_path().parent_path();
  char pattern[] = "/tmp/jvm-search-bench-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);

  // 20 PATH folders, every fourth with a java link to the JDK.
  std::wstring pathText;
  for (int i = 0; i < kPathFolders; ++i) {
    const fs::path folder = root / ("path" + std::to_string(i));
    fs::create_directories(folder);
    if (i % 4 == 0) fs::create_symlink(java, folder / "java");
    pathText += platform::toWide(folder.string()) + L":";
  }
  // 50 registered JDKs of distinct versions, all in the machine's JDK.
  std::string registry = "Windows Registry Editor Version 5.00\r\n";
  for (int i = 0; i < kRegistryEntries; ++i)
    registry += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK\\17.0." + std::to_string(i) + "]\r\n\"JavaHome\"=\"" +
                jdk.string() + "\"\r\n";

  double searchTotal = 0;
  std::size_t found = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    platform::RegistryStore::replaceInstance(platform::RegistryStore::parse(registry));
    const launcher::JvmList list = launcher::findInstalledJvms(false, launcher::Path(pathText));
    searchTotal += millisecondsSince(start);
    found = list.size();
  }
  const double search = searchTotal / runs;

  // The other way: start every candidate's java with -version.
  const launcher::JvmList list = launcher::findInstalledJvms(false, launcher::Path(pathText));
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const auto start = Clock::now();
  for (const auto& vm : list) {
    int error = 0;
    platform::StartOptions options;
    options.passDescriptors = {{devNull, 1}, {devNull, 2}};
    platform::Process process =
        platform::startProcess({platform::toUtf8(vm->executablePath().path()), "-version"}, options, &error);
    if (process.valid()) process.wait();
  }
  const double probing = millisecondsSince(start);
  ::close(devNull);
  fs::remove_all(root);

  std::printf("candidates: %zu (from %d PATH folders and %d registry entries)\n", found, kPathFolders,
              kRegistryEntries);
  std::printf("search (no process started), mean of %d runs: %.3f ms\n", runs, search);
  std::printf("starting each candidate with -version:       %.1f ms\n", probing);
  std::printf("ratio: %.0fx\n", probing / search);

  const double small = largeRegistrySearch(16000);
  const double large = largeRegistrySearch(64000);
  std::printf("search over 16,000 registry entries: %.1f ms; over 64,000: %.1f ms\n", small, large);
  std::printf("growth for four times the entries: %.1fx (4 is linear, 16 quadratic)\n", large / small);
  return 0;
}
