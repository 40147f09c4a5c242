// Input: the data of a component 33 (or 20). A list that decodes must encode
// and decode again to the same list.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "service/csiv2/mechanism_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  csiv2::decodeSslPort(bytes);
  const std::optional<csiv2::MechanismList> list = csiv2::decodeMechanismList(bytes);
  if (list && csiv2::decodeMechanismList(csiv2::encodeMechanismList(*list)) != list) std::abort();
  return 0;
}
