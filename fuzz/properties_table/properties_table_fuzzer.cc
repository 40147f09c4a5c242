// Feeds arbitrary bytes to the launcher properties reader, then through the
// escape written for the Java side and the launcher's key conversions.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "launcher/environment.h"
#include "launcher/launch_properties_file.h"
#include "launcher/launcher_errors.h"
#include "launcher/properties_table.h"
#include "launcher/property_values.h"
#include "platform/strings.h"
#include "platform/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TextInput input(std::string_view(reinterpret_cast<const char*>(data), size));
  launcher::PropertiesTable table;
  table.read(input);
  for (const auto& [key, value] : table.table()) {
    // Escaping then reading back gives the value again.
    const std::wstring escaped = launcher::escapeLaunchProperty(value);
    if (launcher::decodePropertyText(escaped) != value && value.find(L'\\') == std::wstring::npos &&
        value.find(wchar_t{0}) == std::wstring::npos)
      __builtin_trap();
    platform::toUtf8(key);
    launcher::sizeValue(value);
    launcher::integerValue(value);
  }
  try {
    table.maximumHeapSize();
    table.launcherPlatform();
  } catch (const launcher::TerminalError&) {
  }
  table.classPath(launcher::Environment({L"CLASSPATH=a.jar"}));
  return 0;
}
