// Conversions of launcher property values into flags and numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace launcher {

// "true", "on" or "t" in any ASCII letter case.
bool flagValue(std::wstring_view value);

// "true", "yes" or "on" in any ASCII letter case (the pause prompt's flag).
bool pauseFlagValue(std::wstring_view value);

// A decimal number as wcstol reads it: leading white space and a sign allowed,
// reading stops at the first non-digit, no digits give 0. Beyond 32 bits it
// stops at the nearest 32-bit limit, as a 32-bit long does.
std::int32_t integerValue(std::wstring_view value);

// A size in bytes: a final "k" (any case) multiplies by 1024, a final "m" by
// 1048576 (the letter is dropped before the number is read; "1g" is 1). The
// result is exact; nothing when the number or the product does not fit 64
// bits.
std::optional<std::int64_t> sizeValue(std::wstring_view value);

}  // namespace launcher
