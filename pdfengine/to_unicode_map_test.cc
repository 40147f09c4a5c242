#include "pdfengine/to_unicode_map.h"

#include <gtest/gtest.h>

namespace pdfengine {
namespace {

// As the browser writes them for its fonts: two-byte glyph ids.
constexpr const char* kBrowserCMap = R"(/CIDInit /ProcSet findresource begin
12 dict begin
begincmap
/CMapName /Adobe-Identity-UCS def
1 begincodespacerange
<0000> <FFFF>
endcodespacerange
3 beginbfchar
<0003> <0020>
<002F> <004C>
<004C> <0069>
endbfchar
2 beginbfrange
<0051> <0052> <006E>
<0060> <0062> [<00E9> <D83DDE00> <0041>]
endbfrange
endcmap
)";

TEST(ToUnicodeMapTest, DecodesShownCodes) {
  struct Case {
    const char* cmap;
    std::size_t defaultBytes;
    std::string shown, text;
  };
  const Case cases[] = {
      {kBrowserCMap, 1, std::string("\0\x2f\0\x4c\0\x51\0\x52\0\x03", 10), "Lino "},
      {kBrowserCMap, 1, std::string("\0\x60\0\x61\0\x62", 6), "\xC3\xA9\xF0\x9F\x98\x80" "A"},
      {kBrowserCMap, 1, std::string("\0\x99\0\x4c\0", 5), "i"},  // unknown codes and a half code go
      // one-byte codes by the code space; the range's last byte counts up
      {"begincodespacerange <00> <FF> endcodespacerange 1 beginbfrange <41> <43> <0061> endbfrange", 2,
       "ABCD", "abc"},
      // without code space ranges the font's code length holds; comments are skipped
      {"% <41> <0058>\nbeginbfchar <0041> <0078> endbfchar", 2, std::string("\0\x41", 2), "x"},
      {"beginbfchar <41> <D800> <42> <00> endbfchar", 1, "AB", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"beginbfchar <41> /space <42> <0062> endbfchar", 1, "AB", "b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToUnicodeMap::parse(c.cmap, c.defaultBytes).decode(c.shown), c.text) << c.cmap;
}

TEST(ToUnicodeMapTest, ReadsABoundedNumberOfCodes) {
  std::string cmap = "beginbfrange\n";
  for (int i = 0; i < 100; ++i) cmap += "<00000000> <FFFFFFFF> <0041>\n";
  EXPECT_EQ(ToUnicodeMap::parse(cmap + "endbfrange", 4).size(), ToUnicodeMap::kMaxCodes);
}

}  // namespace
}  // namespace pdfengine
