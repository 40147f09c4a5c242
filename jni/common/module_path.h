// The file a shared library was loaded from, as the dynamic loader recorded it
// (the GetModuleFileName of this host).
#pragma once

#include <dlfcn.h>

#include <string>

namespace jnihelpers {

// `address` is any code or data address inside the library asked about.
inline std::string modulePathOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

}  // namespace jnihelpers
