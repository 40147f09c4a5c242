#include "pdfengine/link_description.h"

#include <gtest/gtest.h>

namespace pdfengine {
namespace {

TEST(LinkDescriptionTest, TextFirstThenTarget) {
  struct Case {
    const char* text;
    const char* target;
    const char* description;
  };
  const Case cases[] = {
      {"Link A", "https://example.com/a", "Link A"},
      {"  Read\n the   manual ", "https://example.com", "Read the manual"},
      {"", "https://example.com/img", "https://example.com/img"},
      {" \n\t", "#section", "#section"},
      {"", "", ""},
      {"\xEF\xAC\x81rst \xEF\xAC\x84ow\xEF\xAC\x86", "", "first fflowst"},  // ligature glyphs
  };
  for (const Case& c : cases) EXPECT_EQ(linkDescription(c.text, c.target), c.description) << c.text;
}

}  // namespace
}  // namespace pdfengine
