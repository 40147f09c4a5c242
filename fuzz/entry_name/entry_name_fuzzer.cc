// Feeds arbitrary stored entry names (decoded as UTF-8, as the unpacking
// does) to the zip entry name sanitiser and the folder steps taken from it,
// and checks what keeps an entry below its base folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "launcher/provision/entry_name.h"
#include "platform/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring stored = platform::toWide(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::wstring name = launcher::sanitizeEntryName(stored);
  // Nothing is added: the result is the end of the stored name.
  if (name.size() > stored.size() || stored.compare(stored.size() - name.size(), name.size(), name) != 0)
    __builtin_trap();
  // No rule applies any more: a second pass changes nothing.
  if (launcher::sanitizeEntryName(name) != name) __builtin_trap();
  // Neither a root nor a drive is left at the front.
  if (!name.empty() && (name[0] == L'/' || name[0] == L'\\')) __builtin_trap();
  if (name.size() >= 2 && name[1] == L':') __builtin_trap();
  // The steps below the base never climb and never name the base's parent.
  if (const auto steps = launcher::entryPathSteps(name)) {
    for (const std::string& step : *steps)
      if (step.empty() || step == "." || step == ".." || step.find('/') != std::string::npos) __builtin_trap();
  }
  return 0;
}
