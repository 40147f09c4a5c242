// The manager's side of transport security, shown to a service as an
// application server shows it: SSL on both directions, a CSIv2 mechanism list
// in the manager's references, and security contexts (service context 15) on
// the calls the manager makes. What the service sends back is reported: each
// reference it hands over (its address, SSL port and mechanism list) and each
// security context that arrives with a call.
#pragma once

#include <string>
#include <vector>

#include "service/manager/reporter.h"

namespace ksvmanager {

struct ManagerSecurity {
  std::string sslDir;       // empty: no SSL
  std::string keyPassFile;
  std::vector<std::string> mechanisms;  // "null" and "tls", in the order they are published
};

// What the ORB's SSL transport reads at its start (ORB options sslCAFile,
// sslKeyFile and sslKeyPassword).
struct SslSettings {
  std::string caFile;
  std::string keyFile;
  std::string keyPassword;
};

// Before the ORB starts: loads the SSL transport, which the ORB then finds,
// and names <dir>/SSLCert.pem (the trusted certificates) and <dir>/SSLKey.pem
// (key and certificate), with the password from the first line of
// `keyPassFile` (none when empty). Throws std::runtime_error when the password
// file cannot be read or the transport cannot be loaded.
SslSettings prepareManagerSsl(const std::string& dir, const std::string& keyPassFile);

// Right after the ORB starts, before the manager creates its references.
// `mechanisms`: "null" and "tls", in the order they are published.
void installManagerInterceptors(Reporter& reporter, const std::vector<std::string>& mechanisms);

// The security context sent with the manager's calls from now on; empty: none.
void setOutgoingSecurityContext(const std::string& data);

}  // namespace ksvmanager
