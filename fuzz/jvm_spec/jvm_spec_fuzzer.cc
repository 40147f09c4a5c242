// JVM specification files come with an installer. Input: the file's bytes; the
// parsed property table is then compared with the same bytes taken as the
// Verify program's output, and each path hint goes through the installer
// location arithmetic.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "launcher/jvm/jvm_spec.h"
#include "launcher/jvm/spec_search.h"
#include "launcher/jvm/verify_run.h"
#include "platform/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  launcher::JvmSpec spec;
  platform::TextInput input(bytes);
  spec.read(input);
  launcher::verifyOutputMatches(platform::toWide(bytes), spec.properties());
  for (const std::wstring& hint : spec.pathHints()) launcher::installerRelativeFolder(L"D:\\a\\b\\setup.exe", hint);
  return 0;
}
