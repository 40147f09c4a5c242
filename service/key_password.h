// The SSL key password as the manager passes it: "-KeyPass" in Base64
// (standard alphabet). Pure: no files, no ORB.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace VarnoServer {

// Decodes groups of four characters; decoding stops at the first '='. A last
// group of two or three characters (padding left off) is decoded as well.
// Nothing when a character outside the alphabet comes before the first '=', or
// a single character is left over.
std::optional<std::string> decodeKeyPassword(std::string_view base64);

}  // namespace VarnoServer
