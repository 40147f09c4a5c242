// Conventions of the host that decide whether a program works here. Logic that
// composes paths, lists or executable names takes them from this one place.
#pragma once

namespace platform {

inline constexpr wchar_t kDirSeparator = L'/';
inline constexpr wchar_t kListSeparator = L':';
inline constexpr const wchar_t* kExeSuffix = L"";

}  // namespace platform
