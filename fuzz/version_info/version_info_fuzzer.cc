// Executables and JDK release files come from wherever a VM was installed: the
// version-resource reader and the release-file reader must take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/executable_image.h"
#include "platform/version_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)platform::parsePeVersionInfo(bytes);
  (void)platform::parseJdkRelease(bytes);
  (void)platform::is64BitImage(bytes);
  return 0;
}
