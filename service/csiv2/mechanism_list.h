// The CSIv2 security mechanisms an object reference announces: the
// CompoundSecMechList of tagged component TAG_CSI_SEC_MECH_LIST (33), and the
// port of the ORB's own SSL component TAG_SSL_SEC_TRANS (20). Both are CDR
// encapsulations. Pure: plain bytes in and out, no ORB.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace csiv2 {

inline constexpr uint32_t kTagSslSecTrans = 20;
inline constexpr uint32_t kTagCsiSecMechList = 33;
inline constexpr uint32_t kTagNullTag = 34;
inline constexpr uint32_t kTagTlsSecTrans = 36;
// The service context that carries a request's security attributes.
inline constexpr uint32_t kSecurityAttributeService = 15;

using Octets = std::vector<uint8_t>;

struct AsContext {
  uint16_t targetSupports = 0;
  uint16_t targetRequires = 0;
  Octets clientAuthenticationMech;
  Octets targetName;
  bool operator==(const AsContext&) const = default;
};

struct PrivilegeAuthority {
  uint32_t syntax = 0;
  Octets name;
  bool operator==(const PrivilegeAuthority&) const = default;
};

struct SasContext {
  uint16_t targetSupports = 0;
  uint16_t targetRequires = 0;
  std::vector<PrivilegeAuthority> privilegeAuthorities;
  std::vector<Octets> namingMechanisms;
  uint32_t supportedIdentityTypes = 0;
  bool operator==(const SasContext&) const = default;
};

struct TransportAddress {
  std::string host;
  uint16_t port = 0;
  bool operator==(const TransportAddress&) const = default;
};

struct Mechanism {
  uint16_t targetRequires = 0;
  uint32_t transportTag = kTagNullTag;
  // TLS transport (36): its association options and addresses.
  uint16_t tlsTargetSupports = 0;
  uint16_t tlsTargetRequires = 0;
  std::vector<TransportAddress> tlsAddresses;
  // Any other transport: its data as it came.
  Octets otherTransport;
  AsContext as;
  SasContext sas;

  bool isTls() const { return transportTag == kTagTlsSecTrans; }
  bool isNull() const { return transportTag == kTagNullTag; }
  // The first TLS address's port; nothing for other transports or none given.
  std::optional<uint16_t> tlsPort() const;
  bool operator==(const Mechanism&) const = default;
};

struct MechanismList {
  bool stateful = false;
  std::vector<Mechanism> mechanisms;
  bool operator==(const MechanismList&) const = default;
};

// The list in a component 33's data; nothing when the data is malformed or
// truncated. Reads only within `data`, and never allocates more elements than
// the remaining bytes could hold.
std::optional<MechanismList> decodeMechanismList(std::span<const uint8_t> data);

// A component 33's data: a big-endian encapsulation of the list. A TLS
// mechanism is written with its addresses; a NULL transport with empty data.
Octets encodeMechanismList(const MechanismList& list);

// The port in a TAG_SSL_SEC_TRANS component's data (target_supports,
// target_requires, port); nothing when malformed.
std::optional<uint16_t> decodeSslPort(std::span<const uint8_t> data);

}  // namespace csiv2
