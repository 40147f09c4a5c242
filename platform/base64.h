// Base64 (standard alphabet) decoding: the binary results the browser sends,
// the key password a manager passes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The decoded bytes, or nothing when the text is not base64 (line breaks
// and padding are allowed).
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace platform
