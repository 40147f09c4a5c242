// The ORB's octet sequences and service contexts as the plain bytes the CSIv2
// codec reads and writes. Unlike the rest of this folder it needs the ORB's
// headers; the service's interceptors and the development manager's use it.
#pragma once

#include <omniORB4/CORBA.h>

#include <cstdint>
#include <cstring>
#include <span>

namespace csiv2 {

inline std::span<const uint8_t> viewOf(const _CORBA_Unbounded_Sequence_Octet& data) {
  return {data.get_buffer(), data.length()};
}

inline void assign(_CORBA_Unbounded_Sequence_Octet& to, std::span<const uint8_t> bytes) {
  to.length(static_cast<CORBA::ULong>(bytes.size()));
  if (!bytes.empty()) std::memcpy(to.get_buffer(), bytes.data(), bytes.size());
}

inline void appendServiceContext(IOP::ServiceContextList& contexts, uint32_t id, std::span<const uint8_t> data) {
  const CORBA::ULong n = contexts.length();
  contexts.length(n + 1);
  contexts[n].context_id = id;
  assign(contexts[n].context_data, data);
}

}  // namespace csiv2
