#include "pdfengine/link_description.h"

namespace pdfengine {

namespace {

// The letters of the Latin ligatures U+FB00 to U+FB06 that fonts map their
// ligature glyphs to.
constexpr const char* kLigatures[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};

}  // namespace

std::string collapsedWhiteSpace(std::string_view text) {
  std::string out;
  bool blank = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (text.substr(i, 2) == "\xEF\xAC" && i + 2 < text.size() &&
        static_cast<unsigned char>(text[i + 2]) >= 0x80 && static_cast<unsigned char>(text[i + 2]) <= 0x86) {
      if (blank) out += ' ';
      blank = false;
      out += kLigatures[static_cast<unsigned char>(text[i + 2]) - 0x80];
      i += 2;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string linkDescription(std::string_view text, std::string_view target) {
  std::string description = collapsedWhiteSpace(text);
  return description.empty() ? collapsedWhiteSpace(target) : description;
}

}  // namespace pdfengine
