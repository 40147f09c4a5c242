// Reads a font's ToUnicode CMap (its bfchar and bfrange mappings) and turns
// the codes a content stream shows in that font into UTF-8 text: the text a
// PDF holds for a link or any other marked content is only there through
// these maps.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace pdfengine {

class ToUnicodeMap {
 public:
  // Parses the CMap's text; what it cannot read is left out. Codes are
  // `defaultCodeBytes` long unless its code space ranges say otherwise.
  static ToUnicodeMap parse(std::string_view cmap, std::size_t defaultCodeBytes);

  // The text of shown bytes: codes the map lacks are left out.
  std::string decode(std::string_view shown) const;
  std::size_t size() const { return text_.size(); }

  // At most this many codes are read from one map (a bfrange can name
  // millions).
  static constexpr std::size_t kMaxCodes = 1 << 17;

 private:
  std::size_t codeBytes_ = 1;
  std::map<unsigned long, std::string> text_;  // code -> UTF-8
};

// UTF-8 of UTF-16BE bytes; an unpaired surrogate or an odd last byte becomes
// U+FFFD.
std::string utf8OfUtf16Be(std::string_view bytes);

}  // namespace pdfengine
