// Command line of the sample service. Its own options begin with "--"; the
// single-dash words (-IORFile, -IOR, -ipv6, -ORB...) and their values belong to
// the service library, which reads the same argument vector.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace ksvsample {

struct PropertyRequest {
  std::string kind;       // string, int, bool, float or deploy
  std::string name;
  std::string qualifier;  // deploy only
};

struct SampleOptions {
  bool help = false;
  int burst = 0;                  // events logged in a burst once the service is ready
  int loggingThreads = 0;         // threads that each log a burst at the same time
  bool oddTexts = false;          // log a null message and a very long one
  bool disable = false;           // tell the manager the service is disabled, once ready
  int prepareAnswer = 1;          // what the resource handler's prepare returns
  bool registerHandler = true;
  bool workLoop = false;          // drive the ORB with workPending/waitForWork/performWork
  bool logBeforeInit = false;
  bool tempFile = false;          // temporary file, data buffer and file path round trip
  std::vector<std::string> dataBuffers;  // createFileDataBuffer on each path
  std::vector<std::string> managedFiles;  // the data manager's manageTempFile on each path
  bool nullBuffer = false;        // getFilePath with a null buffer
  bool directories = false;       // log the three directories
  std::vector<PropertyRequest> properties;
};

class SampleUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

SampleOptions parseSampleOptions(const std::vector<std::string>& args);

extern const char kSampleUsage[];

}  // namespace ksvsample
