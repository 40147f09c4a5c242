// Feeds arbitrary stored entry names (read as the unpacking reads them:
// UTF-8, with other bytes kept) to the zip entry name sanitiser and the
// folder steps taken from it, and checks what keeps an entry below its base
// folder: every path let through, read step by step as the file system reads
// it (each step as a C string, up to its first NUL, split at "/"), stays
// inside the base. And that no name is changed on its way: reading a stored
// name gives back its bytes, so two stored names never land on one file, and
// every step is bytes of the stored name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "launcher/provision/entry_name.h"

namespace {

// How many folders below the base each step lands as the system resolves
// it; traps when a step climbs above the base or is not one plain name.
void resolveInsideTheBase(const std::vector<std::string>& steps) {
  long depth = 0;
  for (const std::string& step : steps) {
    const std::string_view seen(step.c_str(), std::strlen(step.c_str()));
    if (seen.size() != step.size()) __builtin_trap();  // the system would read less than was checked
    std::size_t start = 0;
    long names = 0;
    while (start <= seen.size()) {
      std::size_t end = seen.find('/', start);
      if (end == std::string_view::npos) end = seen.size();
      const std::string_view name = seen.substr(start, end - start);
      if (name == "..") --depth;
      else if (!name.empty() && name != ".") ++depth, ++names;
      if (depth < 1) __builtin_trap();  // at or above the base: not a name inside it
      start = end + 1;
    }
    if (names != 1) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::wstring stored = launcher::decodeEntryName(bytes);
  if (launcher::encodeEntryName(stored) != bytes) __builtin_trap();
  const std::wstring name = launcher::sanitizeEntryName(stored);
  // Nothing is added: the result is the end of the stored name.
  if (name.size() > stored.size() || stored.compare(stored.size() - name.size(), name.size(), name) != 0)
    __builtin_trap();
  // No rule applies any more: a second pass changes nothing.
  if (launcher::sanitizeEntryName(name) != name) __builtin_trap();
  // Neither a root nor a drive is left at the front.
  if (!name.empty() && (name[0] == L'/' || name[0] == L'\\')) __builtin_trap();
  if (name.size() >= 2 && name[1] == L':') __builtin_trap();
  if (const auto steps = launcher::entryPathSteps(name)) {
    resolveInsideTheBase(*steps);
    for (const std::string& step : *steps)
      if (bytes.find(step) == std::string_view::npos) __builtin_trap();
    if (launcher::holdsControlCharacter(name)) __builtin_trap();
  }
  return 0;
}
