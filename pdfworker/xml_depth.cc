#include "pdfworker/xml_depth.h"

#include <algorithm>

namespace pdfworker {
namespace {

bool startsName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Position just past `terminator` at or after `from`, or the end of the text.
size_t skipPast(std::string_view xml, size_t from, std::string_view terminator) {
  const size_t at = xml.find(terminator, from);
  return at == std::string_view::npos ? xml.size() : at + terminator.size();
}

}  // namespace

size_t elementDepth(std::string_view xml, size_t limit) {
  size_t depth = 0;
  size_t deepest = 0;
  size_t i = 0;
  while (i < xml.size()) {
    if (xml[i] != '<') {
      ++i;
      continue;
    }
    const std::string_view rest = xml.substr(i);
    if (rest.starts_with("<!--")) {
      i = skipPast(xml, i + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = skipPast(xml, i + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = skipPast(xml, i + 2, "?>");
    } else if (rest.starts_with("<!")) {
      i = skipPast(xml, i + 2, ">");
    } else if (rest.starts_with("</")) {
      depth = depth == 0 ? 0 : depth - 1;
      i = skipPast(xml, i + 2, ">");
    } else if (rest.size() > 1 && startsName(rest[1])) {
      // An opening tag: it nests until it turns out to close itself.
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return limit + 1;
      for (i += 2; i < xml.size(); ++i) {
        const char c = xml[i];
        if (c == '"' || c == '\'') {
          const size_t close = xml.find(c, i + 1);
          if (close == std::string_view::npos) return deepest;
          i = close;
        } else if (c == '>') {
          if (xml[i - 1] == '/') --depth;
          ++i;
          break;
        }
      }
    } else {
      ++i;
    }
  }
  return deepest;
}

}  // namespace pdfworker
