#include "pdfengine/xmp_metadata.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

namespace pdfengine {
namespace {

// The first element named `name` under `node` (depth first), or null.
rapidxml::xml_node<>* find(rapidxml::xml_node<>* node, const std::string& name) {
  for (rapidxml::xml_node<>* n = node ? node->first_node() : nullptr; n; n = n->next_sibling()) {
    if (n->name() == name) return n;
    if (rapidxml::xml_node<>* found = find(n, name)) return found;
  }
  return nullptr;
}

std::string valueOf(rapidxml::xml_node<>* node) {
  return node ? node->value() : "-";
}

TEST(XmpMetadataTest, NamesWhatIsKnownAndClaimsOnlyWhatIsAsked) {
  struct Case {
    XmpFields fields;
    std::string title, language, producer, part;
  };
  const Case cases[] = {
      {{"Doc <A> & \"B\"", "de", "Skia/PDF", true}, "Doc <A> & \"B\"", "de", "Skia/PDF", "1"},
      {{"Plain", "", "", false}, "Plain", "-", "-", "-"},
      {{"", "en", "P", false}, "-", "en", "P", "-"},
      {{"Ctrl\x01here", "", "", true}, "Ctrlhere", "-", "-", "1"},
  };
  for (const Case& c : cases) {
    std::string xmp = composeXmp(c.fields);
    std::vector<char> buffer(xmp.begin(), xmp.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> doc;
    ASSERT_NO_THROW(doc.parse<rapidxml::parse_pi_nodes>(buffer.data())) << xmp;
    EXPECT_EQ(valueOf(find(find(&doc, "dc:title"), "rdf:li")), c.title) << xmp;
    EXPECT_EQ(valueOf(find(find(&doc, "dc:language"), "rdf:li")), c.language);
    EXPECT_EQ(valueOf(find(&doc, "pdf:Producer")), c.producer);
    EXPECT_EQ(valueOf(find(&doc, "pdfuaid:part")), c.part);
  }
}

}  // namespace
}  // namespace pdfengine
