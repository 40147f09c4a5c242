// pdfconvert: converts HTML pages to PDF for the server that starts it.
//   pdfconvert <port> <parent-process-id> [<memory-limit-in-bytes>]
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pdfworker/leading_number.h"
#include "pdfworker/library_folders.h"
#include "pdfworker/worker.h"
#include "platform/strings.h"

namespace {

constexpr char kUsage[] =
    "Usage: pdfconvert <port> <parent-process-id> [<memory-limit-in-bytes>]\n"
    "Listens on 127.0.0.1:<port> for conversion requests, one per connection.\n"
    "Ends when the parent process ends, on a Terminate request, or once its\n"
    "private bytes reach the memory limit (0 when not given).\n";

// Standard output is a pipe the server reads. Once the server has closed it,
// a message written there must fail and the worker go on. A handler that
// does nothing rather than ignoring the signal: programs the PDF library
// starts get the default disposition back when they are executed.
void onBrokenPipe(int) {}

void keepServingWithoutReader() {
  struct sigaction action {};
  action.sa_handler = &onBrokenPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 2) {
    std::fputs(pdfworker::kNoPortMessage, stdout);
    std::fputs(kUsage, stderr);
    return 0;
  }
  if (argc < 3) {
    // Without a parent to watch the worker would outlive its server.
    std::fputs(kUsage, stderr);
    return 2;
  }
  keepServingWithoutReader();
  pdfworker::WorkerOptions options;
  options.port = static_cast<uint16_t>(pdfworker::readLeadingNumber(argv[1]) & 0xFFFF);
  options.parentPid = static_cast<pid_t>(pdfworker::readLeadingNumber32(argv[2]));
  if (argc > 3) options.memoryLimit = static_cast<uint64_t>(pdfworker::readLeadingNumber(argv[3]));
  options.libraryPath =
      platform::toUtf8(pdfworker::libraryPath(pdfworker::kLibraryFolder));
  return pdfworker::runWorker(options);
}
