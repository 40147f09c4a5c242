#include "pdfworker/parent_watch.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

namespace pdfworker {

std::optional<char> processStateFromStat(std::string_view stat) {
  // "pid (command) S ...": the command may itself hold ") ", so look for the
  // last one.
  const size_t close = stat.rfind(") ");
  if (close == std::string_view::npos || close + 2 >= stat.size()) return std::nullopt;
  return stat[close + 2];
}

bool isProcessAlive(pid_t pid) {
  // 0 and negative ids name process groups, not a parent. EPERM says the
  // process exists: a server running as another user is still there.
  if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM)) return false;
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::stringstream text;
  text << file.rdbuf();
  const std::optional<char> state = processStateFromStat(text.str());
  return !state || (*state != 'Z' && *state != 'X');
}

bool startParentWatch(pid_t parent) {
  try {
    std::thread([parent] {
      while (isProcessAlive(parent)) std::this_thread::sleep_for(std::chrono::seconds(5));
      // The main thread may be inside the library; end at once without
      // running destructors under it, but keep what was printed.
      std::fflush(nullptr);
      ::_exit(0);
    }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace pdfworker
