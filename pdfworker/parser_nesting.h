// The nesting as the XML parser itself sees it: the text parsed by RapidXML
// in the worker's mode, and the depth of the element tree it builds or the
// place of the error it reports. The reference measureNesting is checked
// against, in unit tests and fuzzing; the worker does not use it (on a deep
// text it needs as much stack as the parser).
#pragma once

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace pdfworker {

struct ParserNesting {
  bool accepted = false;
  size_t depth = 0;       // of the element tree, when accepted
  size_t errorAt = 0;     // where the parser reported its error, when not
};

inline ParserNesting parserNesting(std::string_view xml) {
  std::string text(xml);
  text.push_back('\0');
  rapidxml::xml_document<char> document;
  ParserNesting result;
  try {
    document.parse<0>(text.data());
  } catch (const rapidxml::parse_error& e) {
    result.errorAt = static_cast<size_t>(e.where<char>() - text.data());
    return result;
  }
  result.accepted = true;
  // Walked without recursion, depth first.
  size_t depth = 0;
  const rapidxml::xml_node<char>* node = document.first_node();
  while (node != nullptr) {
    if (node->type() == rapidxml::node_element) result.depth = std::max(result.depth, depth + 1);
    if (node->first_node() != nullptr) {
      node = node->first_node();
      ++depth;
      continue;
    }
    while (node != nullptr && node->next_sibling() == nullptr) {
      node = node->parent();
      if (node == &document) return result;
      --depth;
    }
    if (node != nullptr) node = node->next_sibling();
  }
  return result;
}

}  // namespace pdfworker
