// Valid-VM-list entries and version texts come from launcher properties files
// and registry key names. Input: a version text, a newline, an entry; each
// byte is one character, as the properties reader gives them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "launcher/jvm/jvm_version.h"
#include "launcher/jvm/valid_vm_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring text(data, data + size);
  const size_t newline = text.find(L'\n');
  const std::wstring versionText = text.substr(0, newline);
  const std::wstring entry = newline == std::wstring::npos ? std::wstring() : text.substr(newline + 1);

  const launcher::JvmVersion version = launcher::JvmVersion::parse(versionText);
  if (launcher::JvmVersion::isPattern(entry)) version.matchesPattern(entry);
  for (launcher::JvmKind kind : {launcher::JvmKind::Jdk, launcher::JvmKind::Jre, launcher::JvmKind::MicrosoftVm})
    launcher::satisfiesValidVmEntry(version, kind, entry, [&](const std::wstring& name) { return name.size() % 2 == 0; });
  return 0;
}
