// Transport security of the service process: the ORB's SSL transport, set up
// before the ORB starts, and the interceptors that let this process's object
// references and calls fit the manager's security mechanisms.
#pragma once

#include <string>

#include "service/command_options.h"

namespace VarnoServer {

// Loads the SSL transport and the crypto library, and points the transport at
// the certificate authority file <-CertPath>/SSLCert.pem, the key file
// <-CertPath>/SSLKey.pem and the password decoded from -KeyPass. Returns false
// after writing the reason to standard error (never the password); the
// controller is then not created.
bool prepareSsl(const ServiceOptions& options);

// Registers the IOR and request interceptors with the ORB that was just
// initialised, on the thread that will drive it. `ssl`: the SSL transport is
// in use; `appServer`: the -AppServer name.
void installInterceptors(bool ssl, const std::string& appServer);

}  // namespace VarnoServer
