// Registry export files come from whoever set up the machine. Input: the
// file's bytes; every key found is then listed and its values looked up.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/registry_store.h"

namespace {

void walk(const platform::RegistryStore& store, const std::wstring& path, int depth) {
  if (depth > 64) return;
  store.value(path, L"");
  store.value(path, L"JavaHome");
  for (const std::wstring& name : store.subKeyNames(path)) walk(store, path + L"\\" + name, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::RegistryStore store =
      platform::RegistryStore::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const wchar_t* root : {L"HKEY_LOCAL_MACHINE", L"HKEY_CURRENT_USER", L"HKEY_USERS"}) walk(store, root, 0);
  return 0;
}
