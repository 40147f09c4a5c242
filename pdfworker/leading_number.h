// Reads a decimal number the way the request framing and the numeric request
// settings are written: leading white space and one sign are accepted, reading
// stops at the first character that is not a digit, and text without digits
// reads as 0. So "000042", "    42" and "42px" all read as 42.
#pragma once

#include <cstdint>
#include <string_view>

namespace pdfworker {

// Values beyond the 64-bit range are clamped to it.
int64_t readLeadingNumber(std::string_view text);

// The same, clamped to the 32-bit range.
int32_t readLeadingNumber32(std::string_view text);

}  // namespace pdfworker
