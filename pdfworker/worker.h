// The worker's life: listen on the loopback port, serve one request per
// connection through the PDF library, and end on a Terminate request, a
// failed library start, a failed accept or when the memory limit is reached.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace pdfworker {

// Printed when the worker has no port to listen on.
inline constexpr char kNoPortMessage[] = "Failed to initialize server port.";

struct WorkerOptions {
  uint16_t port = 0;
  pid_t parentPid = 0;
  uint64_t memoryLimit = 0;  // bytes; reached when private bytes >= it
  std::string libraryPath;
};

// Runs until the worker ends and returns its exit code: 0 when the port cannot
// be opened or on Terminate, 1 at the memory limit, -1 when accepting fails or
// the library cannot be initialised. The parent watch ends the process itself.
int runWorker(const WorkerOptions& options);

}  // namespace pdfworker
