// Decoding of the base64 data the browser sends binary results in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdfengine {

// The decoded bytes, or nothing when the text is not base64 (line breaks
// and padding are allowed).
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace pdfengine
