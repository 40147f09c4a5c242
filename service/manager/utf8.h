// Conversion between the ORB's wide strings (UTF-32 wchar_t on this host) and
// the UTF-8 text of files, command lines and the trace. Malformed input never
// fails: each bad byte or unpaired code point becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace ksvmanager {

std::wstring fromUtf8(std::string_view text);
std::string toUtf8(std::wstring_view text);

}  // namespace ksvmanager
