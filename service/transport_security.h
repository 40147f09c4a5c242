// Transport security of the service process: the ORB's SSL transport, set up
// before the ORB starts, and the interceptors that let this process's object
// references and calls fit the manager's security mechanisms.
#pragma once

#include <string>

#include "service/command_options.h"

namespace VarnoServer {

// Loads and configures the SSL transport from the -CertPath, -KeyPass and
// -SSLNativeDir settings. Returns false after writing the reason to standard
// error; the controller is then not created.
bool prepareSsl(const ServiceOptions& options);

// Registers the IOR and request interceptors with the ORB that was just
// initialised.
void installInterceptors(bool ssl, const std::string& appServer);

}  // namespace VarnoServer
