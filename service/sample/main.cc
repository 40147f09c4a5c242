// ksv-sample: a native service that links the service library. It registers a
// request handler, optionally exercises the manager's properties, temporary
// files and data buffers, and serves until its standard input ends.
#include <clocale>
#include <cstdio>
#include <thread>

#include "ksv/ksv.h"
#include "service/sample/exercises.h"
#include "service/sample/sample_options.h"
#include "service/sample/sample_resource.h"
#include "service/sample/start_failure.h"

using namespace ksvsample;

namespace {

// The work loop a host uses when it has its own work between ORB calls.
// Returns the number of units of work performed.
int driveWorkLoop() {
  int units = 0;
  while (true) {
    if (VarnoServer::workPendingController()) {
      VarnoServer::performWorkController();
      ++units;
    } else if (!VarnoServer::waitForWorkController()) {
      return units;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  SampleOptions options;
  try {
    options = parseSampleOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const SampleUsageError& e) {
    std::fprintf(stderr, "ksv-sample: %s\nTry 'ksv-sample --help'.\n", e.what());
    return 2;
  }
  if (options.help) {
    std::fputs(kSampleUsage, stdout);
    return 0;
  }

  if (options.logBeforeInit)
    VarnoServer::logEvent(VarnoServer::LevelDebug, L"$$$/KsvSample/early=Logged before the controller exists: ^0",
                          L"no flusher yet");

  wchar_t serviceName[] = L"KsvSample";
  try {
    VarnoServer::initController(serviceName, argc, argv);
  } catch (...) {
    const StartFailure failure = currentStartFailure();
    std::fprintf(stderr, "ksv-sample: cannot start the controller: %s\n", failure.cause.c_str());
    return failure.exitCode;
  }

  readProperties(options.properties);
  if (options.directories) logDirectories();
  if (options.tempFile) useTempFile();
  for (const std::string& path : options.dataBuffers) useDataBuffer(path);
  if (options.nullBuffer) askPathOfNullBuffer();
  for (const std::string& path : options.managedFiles) manageFile(path);

  SampleResource resource(options.prepareAnswer, std::this_thread::get_id());
  if (options.registerHandler) {
    try {
      VarnoServer::registerResourceHandler(&resource);
    } catch (...) {
      // The manager did not take the READY event; it will not send requests.
      const StartFailure failure = currentStartFailure();
      std::fprintf(stderr, "ksv-sample: cannot tell the manager it is ready: %s\n", failure.cause.c_str());
      VarnoServer::destroyController();
      return failure.exitCode;
    }
  }
  logBurst(options.burst, options.loggingThreads);
  if (options.oddTexts) logOddTexts();
  if (options.disable) VarnoServer::disableBMC();

  if (options.workLoop) {
    const int units = driveWorkLoop();
    std::printf("KsvSample: work loop ended after %d units of work\n", units);
  } else {
    VarnoServer::runController();
    std::printf("KsvSample: request loop ended\n");
  }
  std::fflush(stdout);
  // The flusher has stopped with the end of standard input, so this goes to standard error.
  VarnoServer::logEvent(VarnoServer::LevelDebug, L"$$$/KsvSample/stopped=KsvSample stopped");
  VarnoServer::destroyController();
  return 0;
}
