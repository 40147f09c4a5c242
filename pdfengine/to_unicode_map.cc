#include "pdfengine/to_unicode_map.h"

#include <cctype>
#include <optional>
#include <vector>

#include "platform/strings.h"

namespace pdfengine {
namespace {

// A CMap token: a hex string (its bytes), "[" or "]", or a word.
struct Token {
  enum Kind { kHex, kOpen, kClose, kWord } kind;
  std::string text;
};

class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  std::optional<Token> next() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (c == '%') {
        while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
      } else if (c == '[' || c == ']') {
        ++pos_;
        return Token{c == '[' ? Token::kOpen : Token::kClose, {}};
      } else if (c == '<' && pos_ + 1 < text_.size() && text_[pos_ + 1] != '<') {
        return hex();
      } else {
        const std::size_t start = pos_;
        do ++pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
               text_[pos_] != '[' && text_[pos_] != ']' && text_[pos_] != '<' && text_[pos_] != '%');
        return Token{Token::kWord, std::string(text_.substr(start, pos_ - start))};
      }
    }
    return std::nullopt;
  }

 private:
  Token hex() {
    ++pos_;  // '<'
    std::string bytes;
    int high = -1;
    for (; pos_ < text_.size() && text_[pos_] != '>'; ++pos_) {
      const int c = static_cast<unsigned char>(text_[pos_]);
      if (!std::isxdigit(c)) continue;
      const int value = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
      if (high < 0) {
        high = value;
      } else {
        bytes += static_cast<char>(high << 4 | value);
        high = -1;
      }
    }
    if (high >= 0) bytes += static_cast<char>(high << 4);  // an odd digit count ends in 0
    if (pos_ < text_.size()) ++pos_;  // '>'
    return Token{Token::kHex, bytes};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// A code's value; codes longer than four bytes are not codes of a CMap.
std::optional<unsigned long> codeOf(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > 4) return std::nullopt;
  unsigned long value = 0;
  for (const unsigned char b : bytes) value = value << 8 | b;
  return value;
}

// The UTF-16BE text after `text` in a bfrange: its last unit counts up.
std::string successor(std::string text) {
  for (std::size_t i = text.size(); i-- > 0;)
    if (++reinterpret_cast<unsigned char&>(text[i]) != 0) break;
  return text;
}

}  // namespace

std::string utf8OfUtf16Be(std::string_view bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                   static_cast<unsigned char>(bytes[i + 1]));
  if (bytes.size() % 2) units += u'\uFFFD';  // half a code unit
  // Pairs are joined; a lone surrogate becomes U+FFFD.
  return platform::toUtf8(platform::fromUtf16(units));
}

ToUnicodeMap ToUnicodeMap::parse(std::string_view cmap, std::size_t defaultCodeBytes) {
  ToUnicodeMap map;
  map.codeBytes_ = defaultCodeBytes < 1 || defaultCodeBytes > 4 ? 1 : defaultCodeBytes;
  Tokens tokens(cmap);
  enum { kNone, kSpace, kChar, kRange } section = kNone;
  std::vector<Token> pending;  // the operands of the entry being read
  bool inArray = false;
  std::vector<std::string> array;
  std::size_t budget = kMaxCodes;  // codes read, counted over every entry
  auto put = [&](unsigned long code, const std::string& utf16) {
    if (budget == 0) return false;
    --budget;
    map.text_[code] = utf8OfUtf16Be(utf16);
    return true;
  };
  bool spaceSeen = false;
  while (std::optional<Token> token = tokens.next()) {
    if (token->kind == Token::kWord) {
      const std::string& word = token->text;
      section = word == "begincodespacerange" ? kSpace
                : word == "beginbfchar"       ? kChar
                : word == "beginbfrange"      ? kRange
                : word.rfind("end", 0) == 0   ? kNone
                                              : section;
      pending.clear();
      inArray = false;
      continue;
    }
    if (section == kNone) continue;
    if (token->kind == Token::kOpen) {
      inArray = true;
      array.clear();
      continue;
    }
    if (inArray) {
      if (token->kind == Token::kHex) array.push_back(token->text);
      if (token->kind != Token::kClose) continue;
      inArray = false;
      // <lo> <hi> [<text> <text> ...]: one text per code.
      if (section == kRange && pending.size() == 2) {
        const auto lo = codeOf(pending[0].text), hi = codeOf(pending[1].text);
        if (lo && hi)
          for (unsigned long code = *lo, i = 0; code <= *hi && i < array.size() && put(code, array[i]); ++code, ++i) {
          }
      }
      pending.clear();
      continue;
    }
    pending.push_back(*token);
    if (section == kSpace && pending.size() == 2) {
      if (!spaceSeen && !pending[0].text.empty() && pending[0].text.size() <= 4) {
        map.codeBytes_ = pending[0].text.size();
        spaceSeen = true;
      }
      pending.clear();
    } else if (section == kChar && pending.size() == 2) {
      if (const auto code = codeOf(pending[0].text)) put(*code, pending[1].text);
      pending.clear();
    } else if (section == kRange && pending.size() == 3) {
      const auto lo = codeOf(pending[0].text), hi = codeOf(pending[1].text);
      std::string text = pending[2].text;
      if (lo && hi)
        for (unsigned long code = *lo; code <= *hi && put(code, text); ++code) text = successor(text);
      pending.clear();
    }
  }
  return map;
}

std::string ToUnicodeMap::decode(std::string_view shown) const {
  std::string out;
  for (std::size_t i = 0; i + codeBytes_ <= shown.size(); i += codeBytes_) {
    unsigned long code = 0;
    for (std::size_t j = 0; j < codeBytes_; ++j) code = code << 8 | static_cast<unsigned char>(shown[i + j]);
    const auto it = text_.find(code);
    if (it != text_.end()) out += it->second;
  }
  return out;
}

}  // namespace pdfengine
