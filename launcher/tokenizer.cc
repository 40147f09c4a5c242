#include "launcher/tokenizer.h"

namespace launcher {

Tokenizer::Tokenizer(std::wstring_view text, std::wstring_view delimiters)
    : text_(text), delimiters_(delimiters) {
  const std::size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring_view::npos) return;
  text = text.substr(first, text.find_last_not_of(L' ') - first + 1);

  std::size_t start = 0;
  while (start < text.size()) {
    start = text.find_first_not_of(delimiters, start);
    if (start == std::wstring_view::npos) break;
    std::size_t end = text.find_first_of(delimiters, start);
    if (end == std::wstring_view::npos) end = text.size();
    tokens_.emplace_back(text.substr(start, end - start));
    start = end;
  }
}

}  // namespace launcher
