// 32-bit programs on 64-bit Windows see a redirected system folder. Programs
// here are native, so there is nothing to redirect: these exist for the
// callers that switch redirection off, and do nothing.
#pragma once

#include <string>

namespace platform {

inline bool isWow64() {
  return false;
}
inline void disableRedirection() {}
// The folder of 32-bit system files; there is none here.
inline std::wstring systemWow64Directory() {
  return {};
}

}  // namespace platform
