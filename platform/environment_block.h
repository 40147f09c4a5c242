// The process environment as the Windows environment block presented it:
// "NAME=value" entries, and references of the form %NAME% expanded as
// ExpandEnvironmentStringsW expands them. Names are case-sensitive here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The entries of the current environment, in the order the process holds
// them, as wide "NAME=value" texts.
std::vector<std::wstring> environmentBlock();

// Looks a variable up by its exact name; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::wstring>(std::wstring_view name)>;

// Replaces each %NAME% whose NAME is set by its value. A reference to a name
// that is not set, "%%", and a "%" without a closing one stay as written;
// scanning goes on after the closing "%" of a reference that stayed. Values
// are not expanded again.
std::wstring expandEnvironmentStrings(std::wstring_view text, const EnvironmentLookup& lookup);

}  // namespace platform
