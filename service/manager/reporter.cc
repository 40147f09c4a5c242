/*
 * Writes readable lines to standard output and JSON entries to an optional trace file, flushing
 * each one so that it survives an abrupt exit.
 */
#include "service/manager/reporter.h"

namespace ksvmanager {

Reporter::~Reporter() {
  if (trace_) std::fclose(trace_);
}

bool Reporter::openTrace(const std::string& path) {
  std::lock_guard lock(mutex_);
  trace_ = std::fopen(path.c_str(), "w");
  return trace_ != nullptr;
}

void Reporter::say(const std::string& line) {
  std::lock_guard lock(mutex_);
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

void Reporter::trace(const nlohmann::json& entry) {
  std::lock_guard lock(mutex_);
  if (!trace_) return;
  // Replacing bad UTF-8 keeps one line per entry whatever the service sent.
  const std::string text = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fprintf(trace_, "%s\n", text.c_str());
  std::fflush(trace_);
}

// Takes the lock twice, so output from another thread can come between the line and its entry.
void Reporter::report(const std::string& line, const nlohmann::json& entry) {
  say(line);
  trace(entry);
}

}  // namespace ksvmanager
