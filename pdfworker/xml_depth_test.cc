#include "pdfworker/xml_depth.h"

#include <gtest/gtest.h>

#include <string>

#include "pdfworker/parser_nesting.h"

namespace pdfworker {
namespace {

constexpr size_t kLimit = 64;

std::string nested(const std::string& name, int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<" + name + ">";
  for (int i = 0; i < levels; ++i) text += "</" + name + ">";
  return text;
}

// Every case is read by the parser too: where it accepts the text, both see
// the same depth; where it fails, the measure stops at the same place.
TEST(XmlDepthTest, CountsWhatTheParserCounts) {
  struct Case {
    const char* what;
    std::string xml;
    size_t depth;  // expected of both; 0 where the parser fails
  };
  const Case cases[] = {
      {"letters", "<r>" + nested("a", 5) + "</r>", 6},
      {"a digit", "<r>" + nested("1", 5) + "</r>", 6},
      {"a dash", "<r>" + nested("-x", 5) + "</r>", 6},
      {"a dot", "<r>" + nested(".", 5) + "</r>", 6},
      {"a quote inside a name", "<r>" + nested("a\"b", 5) + "</r>", 6},
      {"an apostrophe inside a name", "<r>" + nested("a'b", 5) + "</r>", 6},
      {"an equals sign and brackets", "<r>" + nested("=[{", 5) + "</r>", 6},
      {"beyond ASCII", "<r>" + nested("\xC3\xA9", 5) + "</r>", 6},
      {"self-closing elements count one level", "<r><a><b/><c x='1'/></a></r>", 3},
      {"attribute values may hold > and />", "<r a='>' b=\"/>\"><s t='<x>'/></r>", 2},
      {"text may hold >", "<r>a > b &amp; c<s/></r>", 2},
      {"comments hide tags", "<r><!-- <a><a><a> --></r>", 1},
      {"CDATA hides tags", "<r><![CDATA[<a><a><a>]]></r>", 1},
      {"instructions hide tags", "<?xml version='1.0'?><?pi <a><a> ?><r/>", 1},
      {"a declaration then a BOM-free root", "<?xml?><r/>", 1},
      {"DOCTYPE subsets hide tags and '>'",
       "<!DOCTYPE r [ <!ENTITY e \"<a><a>\"> [ > ] ]><r/>", 1},
      {"unknown <! constructs end at the first '>'", "<!x <a> <r><a></a></r>", 2},
      {"several roots", "<r/><s><t/></s>", 2},
      {"a byte order mark", "\xEF\xBB\xBF<r><a/></r>", 2},
      {"an empty name", "<r>< a></r>", 0},
      {"a closing tag without '>'", "<r><a></a </r>", 0},
      {"a '/' not followed by '>'", "<r><a/ ></r>", 0},
      {"an attribute without a value", "<r a></r>", 0},
      {"an unquoted value", "<r a=1></r>", 0},
      {"an unterminated value", "<r a='1></r>", 0},
      {"text at the top", "x<r/>", 0},
      {"a second byte order mark", "\xEF\xBB\xBF\xEF\xBB\xBF<r/>", 0},
      {"an unclosed element", "<r><a>", 0},
      {"an unterminated comment", "<r><!-- ", 0},
      {"an unterminated DOCTYPE subset", "<!DOCTYPE r [ <r/>", 0},
      {"a zero byte ends the text", std::string("<r/>\0<a>", 8), 1},
      {"a zero byte inside an element", std::string("<r>\0</r>", 8), 0},
  };
  for (const Case& c : cases) {
    const ParserNesting parser = parserNesting(c.xml);
    const ElementNesting measured = measureNesting(c.xml, kLimit);
    EXPECT_EQ(parser.accepted, c.depth > 0) << c.what;
    if (parser.accepted) {
      EXPECT_EQ(parser.depth, c.depth) << c.what;
      EXPECT_EQ(measured.depth, c.depth) << c.what;
      EXPECT_EQ(measured.stoppedAt, std::string_view::npos) << c.what;
    } else {
      EXPECT_EQ(measured.stoppedAt, parser.errorAt) << c.what;
    }
  }
}

TEST(XmlDepthTest, StopsCountingPastTheLimit) {
  for (const std::string name : {"a", "1", "-x", ".", "a\"b"}) {
    std::string deep = "<r>";
    for (int i = 0; i < 200000; ++i) deep += "<" + name + ">";
    EXPECT_EQ(measureNesting(deep, kLimit).depth, kLimit + 1) << name;
    EXPECT_EQ(measureNesting(nested(name, kLimit), kLimit).depth, kLimit) << name;
  }
}

}  // namespace
}  // namespace pdfworker
