// The input is read as a ToUnicode CMap (after its first byte, which gives
// the font's code length), and its own bytes are decoded with it. Besides not
// crashing: the map holds no more codes than allowed, and whatever it
// decodes is valid UTF-8, as the link descriptions written from it must be.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pdfengine/to_unicode_map.h"
#include "platform/strings.h"

namespace {

void check(bool condition) {
  if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pdfengine;
  if (size == 0) return 0;
  const std::string_view cmap(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ToUnicodeMap map = ToUnicodeMap::parse(cmap, data[0] % 5);
  check(map.size() <= ToUnicodeMap::kMaxCodes);
  check(platform::toWideStrict(map.decode(cmap)).has_value());
  check(platform::toWideStrict(utf8OfUtf16Be(cmap)).has_value());
  return 0;
}
