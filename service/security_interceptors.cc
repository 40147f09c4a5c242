// The IOR and request interceptors of a service process. The manager's
// reference is the first one this process decodes: its CSIv2 mechanisms are
// copied into every reference the process publishes, and decide whether the
// security context of an incoming request travels on with the calls the main
// thread makes while serving it.
#include <omniORB4/CORBA.h>
#include <omniORB4/giopEndpoint.h>
#include <omniORB4/internal/giopStrand.h>
#include <omniORB4/internal/giopStream.h>
#include <omniORB4/internal/GIOP_S.h>
#include <omniORB4/omniInterceptors.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "service/csiv2/mechanism_list.h"
#include "service/csiv2/orb_octets.h"
#include "service/csiv2/reference_rules.h"
#include "service/transport_security.h"

namespace VarnoServer {
namespace {

using Interceptors = omni::omniInterceptors;

struct InterceptorState {
  std::atomic<bool> ssl{false};
  std::atomic<bool> jbossPorts{false};  // SSL towards a "jboss" application server
  std::atomic<bool> firstDecodePending{true};
  std::atomic<bool> propagation{false};
  std::atomic<std::thread::id> mainThread;
  // Written by the first decode, before `propagation` is set; read only after.
  csiv2::MechanismList recorded;
  std::mutex contextMutex;
  csiv2::Octets storedContext;  // guarded by contextMutex
};

InterceptorState& state() {
  static InterceptorState instance;
  return instance;
}

// A reference whose component 33 announces TLS but that has no SSL component
// of its own gets an SSL address on the host of its first TCP address.
void addSslAddress(omniIOR& ior, uint16_t port) {
  omni::giopAddressList& addresses = ior.getIORInfo()->addresses();
  for (omni::giopAddress* address : addresses) {
    if (std::strcmp(address->type(), "giop:tcp") != 0) continue;
    const std::optional<std::string> ssl = csiv2::sslAddressFor(address->address(), port);
    if (!ssl) return;
    if (omni::giopAddress* added = omni::giopAddress::str2Address(ssl->c_str())) addresses.push_back(added);
    return;
  }
}

CORBA::Boolean decodeReference(Interceptors::decodeIOR_T::info_T& info) {
  if (!info.has_iiop_body) return true;
  InterceptorState& s = state();
  // A malformed list counts as none: the reference is used as it is.
  std::optional<csiv2::MechanismList> list;
  bool hasSslComponent = false;
  const IOP::MultipleComponentProfile& components = info.iiop.components;
  for (CORBA::ULong i = 0; i < components.length(); ++i) {
    if (components[i].tag == csiv2::kTagCsiSecMechList)
      list = csiv2::decodeMechanismList(csiv2::viewOf(components[i].component_data));
    if (components[i].tag == csiv2::kTagSslSecTrans) hasSslComponent = true;
  }
  const csiv2::MechanismList mechanisms = list.value_or(csiv2::MechanismList{});
  if (s.firstDecodePending.exchange(false)) {
    s.recorded = csiv2::recordedMechanisms(mechanisms);
    s.propagation.store(csiv2::propagationWanted(s.ssl, mechanisms));
  }
  if (s.ssl && !hasSslComponent) {
    if (const std::optional<uint16_t> port = csiv2::tlsPort(mechanisms)) addSslAddress(info.ior, *port);
  }
  return true;
}

CORBA::Boolean encodeReference(Interceptors::encodeIOR_T::info_T& info) {
  InterceptorState& s = state();
  if (s.jbossPorts) info.iiop.address.port = static_cast<CORBA::UShort>(getpid() & 0xFFFF);
  if (!s.propagation) return true;
  uint16_t sslPort = 0;
  IOP::MultipleComponentProfile& components = info.iiop.components;
  if (s.ssl) {
    for (CORBA::ULong i = 0; i < components.length(); ++i)
      if (components[i].tag == csiv2::kTagSslSecTrans)
        sslPort = csiv2::decodeSslPort(csiv2::viewOf(components[i].component_data)).value_or(0);
  }
  const std::string host = info.iiop.address.host.in();
  IOP::TaggedComponent& added = omniIOR::newIIOPtaggedComponent(components);
  added.tag = csiv2::kTagCsiSecMechList;
  csiv2::assign(added.component_data, csiv2::encodeMechanismList(csiv2::publishedMechanisms(s.recorded, host, sslPort)));
  return true;
}

CORBA::Boolean receiveRequest(Interceptors::serverReceiveRequest_T::info_T& info) {
  InterceptorState& s = state();
  if (!s.propagation) return true;
  const IOP::ServiceContextList& contexts = info.giop_s.service_contexts();
  for (CORBA::ULong i = 0; i < contexts.length(); ++i) {
    if (contexts[i].context_id != csiv2::kSecurityAttributeService) continue;
    std::lock_guard<std::mutex> lock(s.contextMutex);
    const std::span<const uint8_t> data = csiv2::viewOf(contexts[i].context_data);
    s.storedContext.assign(data.begin(), data.end());
  }
  return true;
}

void forgetContext() {
  InterceptorState& s = state();
  if (!s.propagation) return;
  std::lock_guard<std::mutex> lock(s.contextMutex);
  s.storedContext.clear();
}

CORBA::Boolean sendReply(Interceptors::serverSendReply_T::info_T&) {
  forgetContext();
  return true;
}

CORBA::Boolean sendException(Interceptors::serverSendException_T::info_T&) {
  forgetContext();
  return true;
}

// Only the main thread serves requests, so only its calls belong to the
// request whose context is stored.
CORBA::Boolean sendRequest(Interceptors::clientSendRequest_T::info_T& info) {
  InterceptorState& s = state();
  if (!s.propagation || std::this_thread::get_id() != s.mainThread.load()) return true;
  std::lock_guard<std::mutex> lock(s.contextMutex);
  if (s.storedContext.empty()) return true;
  csiv2::appendServiceContext(info.service_contexts, csiv2::kSecurityAttributeService, s.storedContext);
  return true;
}

// Each list gets each function once, also when a process starts a second ORB.
template <class List, class Function>
void addOnce(List& list, Function function) {
  list.remove(function);
  list.add(function);
}

}  // namespace

void installInterceptors(bool ssl, const std::string& appServer) {
  InterceptorState& s = state();
  s.ssl = ssl;
  s.jbossPorts = ssl && appServer == "jboss";
  s.firstDecodePending = true;
  s.propagation = false;
  s.mainThread = std::this_thread::get_id();
  {
    std::lock_guard<std::mutex> lock(s.contextMutex);
    s.storedContext.clear();
  }
  Interceptors* interceptors = omniORB::getInterceptors();
  addOnce(interceptors->decodeIOR, decodeReference);
  addOnce(interceptors->encodeIOR, encodeReference);
  addOnce(interceptors->serverReceiveRequest, receiveRequest);
  addOnce(interceptors->clientSendRequest, sendRequest);
  addOnce(interceptors->serverSendReply, sendReply);
  addOnce(interceptors->serverSendException, sendException);
}

}  // namespace VarnoServer
