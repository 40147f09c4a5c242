// Splits a text into tokens at any of a set of delimiter characters. Blanks
// (U+0020 only) are first trimmed from both ends, whatever the delimiters;
// a run of delimiters separates once, and no token is ever empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launcher {

class Tokenizer {
 public:
  Tokenizer(std::wstring_view text, std::wstring_view delimiters);

  const std::vector<std::wstring>& tokens() const { return tokens_; }
  const std::wstring& text() const { return text_; }
  const std::wstring& delimiters() const { return delimiters_; }

 private:
  std::vector<std::wstring> tokens_;
  std::wstring text_;
  std::wstring delimiters_;
};

}  // namespace launcher
