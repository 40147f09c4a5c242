// What a link annotation says it is (its /Contents, which a screen reader
// reads out): the text it was made from, or where it leads when it has none.
#pragma once

#include <string>
#include <string_view>

namespace pdfengine {

// `text` with runs of white space made one blank and none at either end, and
// Latin ligatures (U+FB00 to U+FB06, as a font's glyph "fi" reads) spelled
// out in their letters.
std::string collapsedWhiteSpace(std::string_view text);

// The link's text, collapsed; its target when the text is only white space
// (a link around an image without alternate text).
std::string linkDescription(std::string_view text, std::string_view target);

}  // namespace pdfengine
