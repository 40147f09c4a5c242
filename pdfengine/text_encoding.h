// Conversions between the narrow (UTF-8) and wide (UTF-16) texts of the
// library's interface. Malformed input becomes U+FFFD, never an error: texts
// come from requests and web pages, and a bad byte must not lose the rest.
#pragma once

#include <string>
#include <string_view>

namespace pdfengine {

std::u16string utf16FromUtf8(std::string_view text);
std::string utf8FromUtf16(std::u16string_view text);
// A zero-terminated wide text, or "" for null.
std::string utf8FromUtf16(const char16_t* text);

}  // namespace pdfengine
