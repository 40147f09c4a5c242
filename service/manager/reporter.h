// What the manager shows: human-readable lines on standard output and, when a
// trace file is given, one JSON object per line for every call received and
// every command result, so that scripts can check what happened in which order.
// Called from the ORB's threads and the command thread alike.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace ksvmanager {

class Reporter {
 public:
  Reporter() = default;
  ~Reporter();
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  // Returns false when the trace file cannot be created.
  bool openTrace(const std::string& path);

  void say(const std::string& line);
  void trace(const nlohmann::json& entry);
  // Both: the line on standard output, the entry in the trace.
  void report(const std::string& line, const nlohmann::json& entry);

 private:
  std::mutex mutex_;
  std::FILE* trace_ = nullptr;
};

}  // namespace ksvmanager
