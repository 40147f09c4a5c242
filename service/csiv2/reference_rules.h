// How a process fits its object references to the manager's security
// mechanisms: what it takes from the manager's component 33, whether it
// carries security contexts on, the SSL address it adds to a reference that
// announces TLS only through CSIv2, and the list it publishes in its own
// references. Pure: the interceptors apply these to the ORB's structures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "service/csiv2/mechanism_list.h"

namespace csiv2 {

// The NULL and TLS mechanisms of the manager's list, in order, as they came.
MechanismList recordedMechanisms(const MechanismList& managerList);

// With SSL, a TLS mechanism asks for the security context to travel with the
// calls; without SSL, a NULL-transport mechanism does.
bool propagationWanted(bool ssl, const MechanismList& managerList);

// The port of the first TLS mechanism that names an address.
std::optional<uint16_t> tlsPort(const MechanismList& list);

// "giop:ssl:<host>:<port>" for the host of a "giop:tcp:<host>:<port>" address;
// the host is everything up to the last colon, so "[::1]" stays whole. Nothing
// for an address of another kind or without a port.
std::optional<std::string> sslAddressFor(std::string_view tcpAddress, uint16_t port);

// The recorded list as this process publishes it: each TLS mechanism names
// one address, this process's host and SSL port (0 without SSL).
MechanismList publishedMechanisms(const MechanismList& recorded, const std::string& host, uint16_t sslPort);

}  // namespace csiv2
