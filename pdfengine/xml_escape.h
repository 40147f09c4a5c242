// Escapes text for XML and HTML element content and double-quoted attribute
// values: the fontconfig file and the <base href> the library writes.
#pragma once

#include <string>
#include <string_view>

namespace pdfengine {

inline std::string escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace pdfengine
