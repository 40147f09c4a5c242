// How the sample ends when its start fails: with the exit code the service
// library gives a failed registration, so that a manager reads every start
// failure of a service the same way.
#pragma once

#include <string>

namespace ksvsample {

struct StartFailure {
  int exitCode;       // 1 COMM_FAILURE, 2 other system exception, 3 other CORBA
                      // exception, 4 the ORB's fatal exception, 5 anything else
  std::string cause;  // the exception's name, for the error line
};

// Call only inside a catch block: classifies the exception being handled.
StartFailure currentStartFailure();

}  // namespace ksvsample
