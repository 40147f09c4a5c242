// The font families a page is given where its styles name none, or name a
// generic family. A browser shows a user text without a font family in a
// serif face, and pages are written for that; the headless browser has no
// such settings and would fall back to a sans-serif face, whose taller lines
// can add pages. Each family is fontconfig's generic name, so the face is
// the one the system's font configuration (and the font folders the library
// was given) prefers for it: the names of particular faces ("Times New
// Roman") are refused by the browser when only a face that does not share
// their metrics stands in for them. "sans" is fontconfig's name for
// sans-serif; the browser takes no other generic name for it.
#pragma once

#include <nlohmann/json.hpp>

namespace pdfengine {

// The parameters of Page.setFontFamilies.
inline nlohmann::json defaultFontFamilies() {
  return {{"fontFamilies",
           {{"standard", "serif"}, {"serif", "serif"}, {"sansSerif", "sans"}, {"fixed", "monospace"}}}};
}

}  // namespace pdfengine
