#include "pdfworker/xml_depth.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>

namespace pdfworker {
namespace {

using Tables = rapidxml::internal::lookup_tables<0>;

bool isWhitespace(char c) { return Tables::lookup_whitespace[static_cast<unsigned char>(c)]; }
bool isNameChar(char c) { return Tables::lookup_node_name[static_cast<unsigned char>(c)]; }
bool isAttributeNameChar(char c) {
  return Tables::lookup_attribute_name[static_cast<unsigned char>(c)];
}

// Walks the text as the parser's node functions do, keeping a count where
// the parser recurses. Each step returns false where the parser reports an
// error, with at_ on that place. The checks the parser makes inside text and
// attribute values (character references) are not repeated: where the parser
// stops on one, the walk reads on, which can make its count larger than the
// parser's, never smaller.
class NestingScanner {
 public:
  NestingScanner(std::string_view xml, size_t limit)
      : xml_(xml.substr(0, xml.find('\0'))), limit_(limit) {}

  ElementNesting run() {
    if (xml_.starts_with("\xEF\xBB\xBF")) at_ = 3;
    while (nesting_.depth <= limit_) {
      skipWhitespace();
      if (depth_ == 0) {
        if (peek() == '\0') return nesting_;  // the end of the document
        if (peek() != '<') return stop();
      } else {
        while (peek() != '<' && peek() != '\0') ++at_;  // text
        if (peek() == '\0') return stop();
        if (peek(1) == '/') {
          if (!closingTag()) return stop();
          --depth_;
          continue;
        }
      }
      ++at_;  // '<'
      if (!node()) return stop();
    }
    return nesting_;
  }

 private:
  char peek(size_t ahead = 0) const {
    return at_ + ahead < xml_.size() ? xml_[at_ + ahead] : '\0';
  }
  ElementNesting stop() {
    nesting_.stoppedAt = std::min(at_, xml_.size());
    return nesting_;
  }
  void skipWhitespace() {
    while (isWhitespace(peek())) ++at_;
  }
  void skipNameChars(bool (*isPart)(char)) {
    while (isPart(peek())) ++at_;
  }
  // Past the next `terminator`; false at the end of the text.
  bool skipPast(std::string_view terminator) {
    const size_t found = xml_.find(terminator, at_);
    if (found == std::string_view::npos) {
      at_ = xml_.size();
      return false;
    }
    at_ = found + terminator.size();
    return true;
  }

  // At "</": the name is not compared with the element it closes.
  bool closingTag() {
    at_ += 2;
    skipNameChars(isNameChar);
    skipWhitespace();
    if (peek() != '>') return false;
    ++at_;
    return true;
  }

  // Just past '<'.
  bool node() {
    const std::string_view rest = xml_.substr(at_);
    if (rest.starts_with('?')) {
      // A declaration or processing instruction.
      ++at_;
      return skipPast("?>");
    }
    if (rest.starts_with("!--")) {
      at_ += 3;
      return skipPast("-->");
    }
    if (rest.starts_with("![CDATA[")) {
      at_ += 8;
      return skipPast("]]>");
    }
    if (rest.starts_with("!DOCTYPE") && isWhitespace(peek(8))) {
      at_ += 9;
      return doctype();
    }
    if (rest.starts_with('!')) {
      ++at_;
      return skipPast(">");
    }
    return element();
  }

  // Up to the '>' that is outside any bracketed part, brackets counted
  // without regard to quotes.
  bool doctype() {
    while (peek() != '>') {
      if (peek() == '\0') return false;
      if (peek() == '[') {
        ++at_;
        for (size_t brackets = 1; brackets > 0; ++at_) {
          if (peek() == '\0') return false;
          if (peek() == '[') ++brackets;
          if (peek() == ']') --brackets;
        }
      } else {
        ++at_;
      }
    }
    ++at_;
    return true;
  }

  // Any name the parser takes makes an element; one that does not end in
  // "/>" holds content, one level deeper.
  bool element() {
    const size_t name = at_;
    skipNameChars(isNameChar);
    if (at_ == name) return false;
    skipWhitespace();
    if (!attributes()) return false;
    if (peek() == '>') {
      ++at_;
      ++depth_;
      nesting_.depth = std::max(nesting_.depth, depth_);
      return true;
    }
    if (peek() == '/' && peek(1) == '>') {
      at_ += 2;
      nesting_.depth = std::max(nesting_.depth, depth_ + 1);
      return true;
    }
    if (peek() == '/') ++at_;
    return false;
  }

  bool attributes() {
    while (isAttributeNameChar(peek())) {
      skipNameChars(isAttributeNameChar);
      skipWhitespace();
      if (peek() != '=') return false;
      ++at_;
      skipWhitespace();
      const char quote = peek();
      if (quote != '"' && quote != '\'') return false;
      ++at_;
      const size_t end = xml_.find(quote, at_);
      if (end == std::string_view::npos) {
        at_ = xml_.size();
        return false;
      }
      at_ = end + 1;
      skipWhitespace();
    }
    return true;
  }

  const std::string_view xml_;
  const size_t limit_;
  size_t at_ = 0;
  size_t depth_ = 0;  // elements open at at_
  ElementNesting nesting_;
};

}  // namespace

ElementNesting measureNesting(std::string_view xml, size_t limit) {
  return NestingScanner(xml, limit).run();
}

}  // namespace pdfworker
