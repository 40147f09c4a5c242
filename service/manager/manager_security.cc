/*
 * Prepares the manager's SSL settings and hooks four functions into omniORB. encodeReference adds
 * the CSIv2 mechanism list to outgoing references, decodeReference traces incoming ones,
 * receiveRequest reports security contexts that arrive with calls, and sendRequest attaches one to
 * calls going out. They are plain functions, so they share the single state(), which
 * installManagerInterceptors fills. ManagerOrb calls prepareManagerSsl before ORB_init, and
 * installManagerInterceptors after it but before activating its servants, so that the manager's
 * own reference carries the list.
 */
#include "service/manager/manager_security.h"

#include <omniORB4/CORBA.h>
#include <omniORB4/internal/giopStrand.h>
#include <omniORB4/internal/giopStream.h>
#include <omniORB4/internal/GIOP_S.h>
#include <omniORB4/omniInterceptors.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "service/csiv2/mechanism_list.h"
#include "service/csiv2/orb_octets.h"
#include "service/csiv2/reference_rules.h"

namespace ksvmanager {
namespace {

using Interceptors = omni::omniInterceptors;
using nlohmann::json;

// The GSSUP mechanism's object identifier, DER-encoded, as servers announce it.
const csiv2::Octets kGssupOid = {0x06, 0x06, 0x67, 0x81, 0x02, 0x01, 0x01, 0x01};
constexpr uint16_t kEstablishTrustInClient = 0x40;
// Two bits: 0x02 for integrity and 0x04 for confidentiality.
constexpr uint16_t kIntegrityAndConfidentiality = 0x06;
// 0x66 is 0x06 plus 0x20 for trust in the target plus 0x40 for trust in the client.
constexpr uint16_t kTlsSupports = 0x66;  // integrity, confidentiality, trust in target and client
constexpr uint16_t kIdentityAssertion = 0x400;

// One per process. The first three fields are written by installManagerInterceptors and only read
// afterwards, so the mutex does not cover them. reporter is null until then, which decodeReference
// and receiveRequest test for.
struct ManagerSecurityState {
  Reporter* reporter = nullptr;
  csiv2::MechanismList published;
  bool publishesTls = false;
  std::mutex contextMutex;
  csiv2::Octets outgoingContext;  // guarded by contextMutex
};

ManagerSecurityState& state() {
  static ManagerSecurityState instance;
  return instance;
}

std::string text(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Names other than "tls" give the NULL transport; parseMechanisms lets only "tls" and "null"
// through. No TLS address is set here, because encodeReference supplies the host and port for each
// reference.
csiv2::Mechanism mechanismNamed(const std::string& name) {
  csiv2::Mechanism m;
  m.as = {kEstablishTrustInClient, kEstablishTrustInClient, kGssupOid,
          {'k', 's', 'v', '-', 'm', 'a', 'n', 'a', 'g', 'e', 'r'}};
  // No privilege authorities: omniORB 4.2 refuses a list whose mechanism has
  // more of them than its transport data has bytes.
  m.sas = {kIdentityAssertion, 0, {}, {kGssupOid}, 0x03};
  if (name == "tls") {
    m.transportTag = csiv2::kTagTlsSecTrans;
    m.targetRequires = kIntegrityAndConfidentiality;
    m.tlsTargetSupports = kTlsSupports;
    m.tlsTargetRequires = kIntegrityAndConfidentiality;
  } else {
    m.transportTag = csiv2::kTagNullTag;
    m.targetRequires = kEstablishTrustInClient;
  }
  return m;
}

// The manager's references carry the mechanism list; with TLS among them the
// SSL port moves from the ORB's own SSL component into the list.
CORBA::Boolean encodeReference(Interceptors::encodeIOR_T::info_T& info) {
  ManagerSecurityState& s = state();
  // Without --csiv2 the references stay as the ORB made them.
  if (s.published.mechanisms.empty()) return true;
  IOP::MultipleComponentProfile& components = info.iiop.components;
  // Stays 0 when no TLS mechanism is published or no readable SSL component is found.
  uint16_t sslPort = 0;
  if (s.publishesTls) {
    // The components to keep are copied into a new sequence, since an IDL sequence has no
    // operation that removes an element from its middle.
    IOP::MultipleComponentProfile kept;
    for (CORBA::ULong i = 0; i < components.length(); ++i) {
      if (components[i].tag == csiv2::kTagSslSecTrans) {
        sslPort = csiv2::decodeSslPort(csiv2::viewOf(components[i].component_data)).value_or(0);
        continue;
      }
      const CORBA::ULong n = kept.length();
      kept.length(n + 1);
      kept[n] = components[i];
    }
    // Has to come before newIIOPtaggedComponent, which appends to `components` and returns a
    // reference into it; assigning afterwards would overwrite the new entry.
    components = kept;
  }
  IOP::TaggedComponent& added = omniIOR::newIIOPtaggedComponent(components);
  added.tag = csiv2::kTagCsiSecMechList;
  csiv2::assign(added.component_data, csiv2::encodeMechanismList(csiv2::publishedMechanisms(
                                          s.published, info.iiop.address.host.in(), sslPort)));
  return true;
}

json describeMechanisms(const csiv2::MechanismList& list) {
  // An explicit array, so that an empty list is shown as [] and not as null.
  json out = json::array();
  for (const csiv2::Mechanism& m : list.mechanisms) {
    json entry = {{"transport", m.transportTag}, {"targetName", text(m.as.targetName)}};
    // Only the first address is shown; a TLS mechanism without addresses gets neither host nor
    // port.
    if (m.isTls() && !m.tlsAddresses.empty()) {
      entry["host"] = m.tlsAddresses[0].host;
      entry["port"] = m.tlsAddresses[0].port;
    }
    out.push_back(entry);
  }
  return out;
}

// Every reference the service hands over: its address, its components, the
// port of its SSL component and its mechanism list.
CORBA::Boolean decodeReference(Interceptors::decodeIOR_T::info_T& info) {
  ManagerSecurityState& s = state();
  if (!info.has_iiop_body || s.reporter == nullptr) return true;
  json entry = {{"op", "reference"},
                {"type", info.ior.repositoryID()},
                {"host", info.iiop.address.host.in()},
                {"port", info.iiop.address.port}};
  json tags = json::array();
  const IOP::MultipleComponentProfile& components = info.iiop.components;
  for (CORBA::ULong i = 0; i < components.length(); ++i) {
    tags.push_back(components[i].tag);
    const std::span<const uint8_t> data = csiv2::viewOf(components[i].component_data);
    // 0 marks an SSL component that could not be decoded; without such a component the entry has
    // no sslPort at all.
    if (components[i].tag == csiv2::kTagSslSecTrans) entry["sslPort"] = csiv2::decodeSslPort(data).value_or(0);
    if (components[i].tag == csiv2::kTagCsiSecMechList) {
      // A list that cannot be decoded is traced as "malformed", and the reference is still
      // accepted.
      const std::optional<csiv2::MechanismList> list = csiv2::decodeMechanismList(data);
      entry["mechanisms"] = list ? describeMechanisms(*list) : json("malformed");
    }
  }
  entry["components"] = tags;
  s.reporter->trace(entry);
  return true;
}

// Only observes: the request goes on unchanged, and each context with the security attribute id
// gives a report of its own.
CORBA::Boolean receiveRequest(Interceptors::serverReceiveRequest_T::info_T& info) {
  ManagerSecurityState& s = state();
  if (s.reporter == nullptr) return true;
  const IOP::ServiceContextList& contexts = info.giop_s.service_contexts();
  for (CORBA::ULong i = 0; i < contexts.length(); ++i) {
    if (contexts[i].context_id != csiv2::kSecurityAttributeService) continue;
    const std::string received = text(csiv2::viewOf(contexts[i].context_data));
    const std::string operation = info.giop_s.operation_name();
    s.reporter->report("security context with " + operation + ": " + received,
                       {{"op", "securityContext"}, {"operation", operation}, {"data", received}});
  }
  return true;
}

CORBA::Boolean sendRequest(Interceptors::clientSendRequest_T::info_T& info) {
  ManagerSecurityState& s = state();
  // Held until the append is done, so that setOutgoingSecurityContext on another thread cannot
  // change the bytes while they are being read.
  std::lock_guard<std::mutex> lock(s.contextMutex);
  if (s.outgoingContext.empty()) return true;
  csiv2::appendServiceContext(info.service_contexts, csiv2::kSecurityAttributeService, s.outgoingContext);
  return true;
}

}  // namespace

// Has to run before ORB_init, since it loads the transport that the "giop:ssl" end point needs.
// The two .pem paths are only put together here, not opened.
SslSettings prepareManagerSsl(const std::string& dir, const std::string& keyPassFile) {
  SslSettings settings{dir + "/SSLCert.pem", dir + "/SSLKey.pem", ""};
  if (!keyPassFile.empty()) {
    std::ifstream in(keyPassFile);
    // getline also fails on a file with no content, so that counts as unreadable.
    if (!in || !std::getline(in, settings.keyPassword)) throw std::runtime_error("cannot read " + keyPassFile);
  }
  // Loaded for good: the ORB runs the transport's code until the process ends.
  if (dlopen("libomnisslTP4.so.2", RTLD_NOW | RTLD_GLOBAL) == nullptr)
    throw std::runtime_error(std::string("cannot load the SSL transport: ") + dlerror());
  return settings;
}

// Keeps the reporter's address, so the reporter must outlive the ORB; runManager declares it first
// for that reason to hold. The list is cleared before it is filled, so it matches `mechanisms`
// exactly.
void installManagerInterceptors(Reporter& reporter, const std::vector<std::string>& mechanisms) {
  ManagerSecurityState& s = state();
  s.reporter = &reporter;
  s.published.mechanisms.clear();
  for (const std::string& name : mechanisms) s.published.mechanisms.push_back(mechanismNamed(name));
  s.publishesTls = std::any_of(s.published.mechanisms.begin(), s.published.mechanisms.end(),
                               [](const csiv2::Mechanism& m) { return m.isTls(); });
  Interceptors* interceptors = omniORB::getInterceptors();
  interceptors->encodeIOR.add(encodeReference);
  interceptors->decodeIOR.add(decodeReference);
  interceptors->serverReceiveRequest.add(receiveRequest);
  interceptors->clientSendRequest.add(sendRequest);
}

// The data goes with each later call the manager makes until it is replaced; empty data makes
// sendRequest attach nothing.
void setOutgoingSecurityContext(const std::string& data) {
  ManagerSecurityState& s = state();
  std::lock_guard<std::mutex> lock(s.contextMutex);
  s.outgoingContext.assign(data.begin(), data.end());
}

}  // namespace ksvmanager
