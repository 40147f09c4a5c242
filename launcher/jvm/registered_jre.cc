/*
 * Composes a version text from two registry values, the second read from the subkey the first one
 * names; a failure at any step gives an empty text.
 */
#include "launcher/jvm/registered_jre.h"

#include "launcher/registry_key.h"

namespace launcher {

std::wstring registeredJreVersionText() {
  try {
    const RegistryKey runtimes(L"SOFTWARE\\JavaSoft\\Java Runtime Environment", kKeyRead);
    const std::wstring current = runtimes.queryString(L"CurrentVersion");
    const RegistryKey runtime(runtimes, current, kKeyRead);
    return current + L"." + runtime.queryString(L"MicroVersion") + L"_0";
  } catch (const KeyException&) {
    return {};
  }
}

}  // namespace launcher
