// Times the launcher's VM pack steps against md5sum, unzip and curl on the
// same files in the same run, and prints the median of each and the ratio.
// The tools run as processes (a few milliseconds of start-up each), the
// launcher's steps as calls; at 100 MB that start-up is under 2 % of a run.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "launcher/provision/file_md5.h"
#include "launcher/provision/pack_archive.h"
#include "launcher/provision/provision_console.h"
#include "launcher/provision/vm_pack_download.h"
#include "platform/strings.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  int runs = 5;
  int megabytes = 100;
};

double seconds(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy. An even count yields the upper of the two middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The command goes through the shell, which is why callers put paths in single quotes. A non-zero
// status ends the whole benchmark, so a failed tool run never enters a median.
void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

// Times `ours` and `theirs` alternately, `runs` times each.
void compare(const char* what, const char* tool, int runs, const std::function<void()>& ours,
             const std::function<void()>& theirs) {
  // Alternating the two sides spreads a slow change in machine load over both instead of charging
  // it to one.
  std::vector<double> a, b;
  for (int i = 0; i < runs; ++i) {
    a.push_back(seconds(ours));
    b.push_back(seconds(theirs));
  }
  const double mine = median(a), other = median(b);
  // A ratio below 1 means the launcher was faster: 0.25 s against 0.5 s prints 250.0 ms, 500.0 ms
  // and 0.50.
  std::printf("%-34s launcher %8.1f ms   %-6s %8.1f ms   ratio %.2f\n", what, mine * 1000, tool, other * 1000,
              mine / other);
  // Shows each row as soon as it is ready, even when stdout is a pipe.
  std::fflush(stdout);
}

// A file that compresses about as a Java runtime does: runs of text and of
// noise.
void makeRuntimeLikeFile(const fs::path& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::string block;
  // The fixed seed gives the same bytes in each run, so results stay comparable.
  unsigned value = 12345;
  // Each pass adds 512 bytes of noise and 80 of text, so the block ends at 1,049,024 bytes after
  // 1772 passes. That is far beyond deflate's 32 KB window, so repeating the block does not make
  // the noise compressible.
  while (block.size() < (1 << 20)) {
    // Unsigned arithmetic wraps by definition. The shift takes bits 16 to 23, because the low bits
    // of such a generator repeat after short periods.
    for (int i = 0; i < 512; ++i) block += static_cast<char>((value = value * 1103515245 + 12345) >> 16);
    block += "public final class Example extends Object implements Runnable { void run() {} }\n";
  }
  // Writes whole blocks, so the size is rounded up: 104,857,600 bytes asked for become 100 blocks,
  // 104,902,400 bytes.
  for (std::size_t written = 0; written < bytes; written += block.size()) out.write(block.data(), block.size());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option without a value fails this test and gets the usage text with exit code 2, like an
    // unknown one.
    if ((arg == "--runs" || arg == "--megabytes") && i + 1 < argc) {
      (arg == "--runs" ? options.runs : options.megabytes) = std::atoi(argv[++i]);
    } else {
      std::printf("usage: %s [--runs N] [--megabytes N]\n"
                  "Times MD5, unpacking and download of a VM pack against md5sum, unzip and curl\n"
                  "(median of N runs each, default 5, on files of N MB, default 100).\n",
                  argv[0]);
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }
  // The process id keeps simultaneous runs apart. Only www is served over HTTP; the other files
  // stay beside it.
  const fs::path work = fs::temp_directory_path() / ("vm-pack-bench-" + std::to_string(::getpid()));
  fs::create_directories(work / "www");
  const std::size_t bytes = static_cast<std::size_t>(options.megabytes) << 20;

  // MD5 of one large file.
  const fs::path big = work / "big.bin";
  makeRuntimeLikeFile(big, bytes);
  std::FILE* quiet = std::fopen("/dev/null", "w");
  compare("MD5 of the file", "md5sum", options.runs,
          [&] { launcher::computeFileMd5(big.string(), quiet); },
          [&] { run("md5sum '" + big.string() + "' >/dev/null"); });

  // Unpacking a zip of 100 files of that kind.
  const fs::path pack = work / "www" / "pack.vm";
  // Python reads the script from stdin, and the quoted EOF keeps the shell from expanding anything
  // in it. The default size gives exactly 100 entries; a remainder adds one, as at 5 MB, where
  // 5,245,120 bytes make 100 parts of 52,451 and a last one of 20.
  run("python3 - '" + big.string() + "' '" + pack.string() + "' <<'EOF'\n"
      "import sys, zipfile\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "step = max(1, len(data) // 100)\n"
      "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    for i in range(0, len(data), step):\n"
      "        z.writestr(f'lib/part{i // step:03}.bin', data[i:i + step])\n"
      "EOF");
  compare("unpacking the zip", "unzip", options.runs,
          [&] {
            // Deleting the previous result is part of the timed body on both sides, so its cost
            // falls on each alike.
            fs::remove_all(work / "ours");
            std::string error;
            auto archive = launcher::PackArchive::open(pack.string(), &error);
            if (!archive || !archive->setBaseFolder((work / "ours").string(), &error)) std::exit(1);
            for (std::size_t i = 0; i < archive->entryCount(); ++i)
              if (!archive->extract(i, &error)) std::exit(1);
          },
          [&] {
            fs::remove_all(work / "theirs");
            run("unzip -q -o '" + pack.string() + "' -d '" + (work / "theirs").string() + "'");
          });

  // Fetching it from a loopback HTTP server.
  const fs::path portFile = work / "port";
  // Port 0 lets the system pick a free port. The server writes the number only after its
  // constructor has bound the socket and started listening, so the file also tells that
  // connections are accepted. The command runs in the background, because serve_forever does not
  // return.
  run("cd '" + (work / "www").string() + "' && python3 -c \"import http.server as h, sys\n"
      "s = h.ThreadingHTTPServer(('127.0.0.1', 0), h.SimpleHTTPRequestHandler)\n"
      "open('" + portFile.string() + "', 'w').write(str(s.server_address[1]))\n"
      "s.serve_forever()\" >/dev/null 2>&1 & echo $! > '" + (work / "server.pid").string() + "'");
  std::string port;
  // Polls for at most about 10 seconds, 100 times 0.1 s. While the file is missing or still empty
  // the read fails, `port` stays empty and the loop goes on.
  for (int i = 0; i < 100 && port.empty(); ++i) {
    ::usleep(100'000);
    std::ifstream(portFile) >> port;
  }
  const std::string url = "http://127.0.0.1:" + port + "/pack.vm";
  const launcher::ProvisionConsole silent(true);
  // Each side writes to a file of its own. With -f, curl turns an HTTP error into a failing exit
  // status, which run() acts on.
  compare("download over loopback HTTP", "curl", options.runs,
          [&] {
            if (!launcher::downloadVmPack(platform::toWide(url), platform::toWide((work / "got.vm").string()), silent))
              std::exit(1);
          },
          [&] { run("curl -sSf -o '" + (work / "got2.vm").string() + "' '" + url + "'"); });

  // The pid file lies in the work folder, so it has to be read before that folder is removed.
  run("kill $(cat '" + (work / "server.pid").string() + "')");
  std::fclose(quiet);
  fs::remove_all(work);
  return 0;
}
