// What the service process's command line says to the library: the manager's
// object reference, the transport security settings and the address family.
// Pure: no ORB, no files.
#pragma once

#include <string>
#include <vector>

namespace VarnoServer {

struct ServiceOptions {
  std::string keyPass;       // -KeyPass: Base64 form of the SSL key password
  std::string certPath;      // -CertPath: folder of SSLCert.pem and SSLKey.pem; enables SSL
  std::string sslNativeDir;  // -SSLNativeDir
  std::string appServer;     // -AppServer: the manager's application server
  bool ssl = false;          // -CertPath was given
  bool ipv6 = false;         // -ipv6: listen on [::1] instead of 127.0.0.1

  std::string tcpEndpoint() const;
  std::string sslEndpoint() const;
};

// Scans the whole vector; later occurrences replace earlier ones. An option
// that wants a value and comes last is ignored.
ServiceOptions parseServiceOptions(int argc, char** argv);

// Where the manager's object reference comes from: the first "-IORFile" or
// "-IOR" in the vector.
struct ManagerSource {
  enum Kind { kNone, kIorFile, kIor, kMissingValue };
  Kind kind = kNone;
  std::string option;  // "-IORFile" or "-IOR"
  std::string value;   // the file name or the stringified reference
};
ManagerSource findManagerSource(int argc, char** argv);

// The first line of an IOR file's text (at most 9,999 characters), with the
// line end and a carriage return before it removed.
std::string firstIorLine(const std::string& text);

// The argument vector handed to the ORB: the options that keep it from reading
// outside configuration, then the process's arguments, then the extra ones.
std::vector<std::string> orbArguments(int argc, char** argv, const std::vector<std::string>& extra);

}  // namespace VarnoServer
