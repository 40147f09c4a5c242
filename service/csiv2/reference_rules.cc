/*
 * Derives new lists and addresses from the manager's mechanism list without changing the input.
 * The manager's list is first filtered into a recorded one, which is later copied with this
 * process's own address for publishing. The remaining functions answer questions about a list or
 * rewrite an address string.
 */
#include "service/csiv2/reference_rules.h"

#include <algorithm>

namespace csiv2 {

MechanismList recordedMechanisms(const MechanismList& managerList) {
  // The stateful flag is not carried over, so it keeps its default of false.
  MechanismList recorded;
  for (const Mechanism& mechanism : managerList.mechanisms)
    if (mechanism.isNull() || mechanism.isTls()) recorded.mechanisms.push_back(mechanism);
  return recorded;
}

bool propagationWanted(bool ssl, const MechanismList& managerList) {
  return std::any_of(managerList.mechanisms.begin(), managerList.mechanisms.end(),
                     [ssl](const Mechanism& m) { return ssl ? m.isTls() : m.isNull(); });
}

std::optional<uint16_t> tlsPort(const MechanismList& list) {
  // A TLS mechanism without addresses is skipped, but one whose first port is 0 ends the search
  // with 0.
  for (const Mechanism& mechanism : list.mechanisms)
    if (const std::optional<uint16_t> port = mechanism.tlsPort()) return port;
  return std::nullopt;
}

std::optional<std::string> sslAddressFor(std::string_view tcpAddress, uint16_t port) {
  constexpr std::string_view kTcp = "giop:tcp:";
  if (!tcpAddress.starts_with(kTcp)) return std::nullopt;
  const std::string_view hostAndPort = tcpAddress.substr(kTcp.size());
  // For "[::1]:40001" the last colon is at index 5, so the host is "[::1]". A colon at index 0
  // means an empty host and is refused.
  const size_t colon = hostAndPort.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  return "giop:ssl:" + std::string(hostAndPort.substr(0, colon)) + ":" + std::to_string(port);
}

MechanismList publishedMechanisms(const MechanismList& recorded, const std::string& host, uint16_t sslPort) {
  MechanismList published;
  published.mechanisms = recorded.mechanisms;
  // Works on the copy and replaces the whole address list, so a mechanism that had none or several
  // ends up with exactly one.
  for (Mechanism& mechanism : published.mechanisms)
    if (mechanism.isTls()) mechanism.tlsAddresses = {{host, sslPort}};
  return published;
}

}  // namespace csiv2
