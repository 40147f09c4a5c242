// The headless browser the library renders with, started through a small
// guard program. The guard runs the browser in a process group of its own and
// ends that whole group, and removes the browser's scratch folder, as soon as
// its life line closes: when this object is destroyed, and also when the
// process that loaded the library ends in any way, even by SIGKILL. So no
// browser process outlives the library's host.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "platform/process.h"

namespace pdfengine {

struct BrowserOptions {
  std::string executable = "chromium";
  std::string guard;           // path of the guard program
  std::string fontconfigText;  // the browser's fontconfig file; empty: the system's
  std::string logFile;         // where the browser's output goes; empty: nowhere
};

class BrowserProcess {
 public:
  // Starts the browser; on failure returns null and says why in *error.
  static std::unique_ptr<BrowserProcess> start(const BrowserOptions& options, std::string* error);
  // Ends the browser and every process it started.
  ~BrowserProcess();

  // The library's end of the debugging pipe (commands and replies).
  int pipe() const { return pipe_.get(); }
  // A folder of this browser's own, removed when it ends.
  const std::string& scratchFolder() const { return scratchFolder_; }
  // The guard's exit code (the browser's, or 127 when the browser could not
  // be run) once it has ended, waiting at most `limit`.
  std::optional<int> exitCode(std::chrono::milliseconds limit) { return guard_.waitFor(limit); }

 private:
  BrowserProcess() = default;

  platform::UniqueFd pipe_;
  platform::UniqueFd lifeLine_;
  platform::Process guard_;
  std::string scratchFolder_;
};

// The browser's command line after the guard's own arguments.
std::vector<std::string> browserArguments(const std::string& executable,
                                          const std::string& profileFolder, bool runningAsRoot);

}  // namespace pdfengine
