#include "service/transport_security.h"

#include "service/standard_error.h"

namespace VarnoServer {

bool prepareSsl(const ServiceOptions& options) {
  writeStderr("SSL transport is not available in this build; cannot use -CertPath " +
              options.certPath + "\n");
  return false;
}

// Without SSL support there are no security mechanisms to copy or contexts to
// propagate: the manager's references are used as they are.
void installInterceptors(bool /*ssl*/, const std::string& /*appServer*/) {}

}  // namespace VarnoServer
