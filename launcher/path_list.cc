/*
 * Splits path text into entries through Tokenizer and joins entries back with one chosen
 * separator.
 */
#include "launcher/path_list.h"

#include "launcher/tokenizer.h"

namespace launcher {

Path::Path(std::wstring_view text) {
  const Tokenizer tokenizer(text, kSeparators);
  assign(tokenizer.tokens().begin(), tokenizer.tokens().end());
}

std::wstring Path::toString(wchar_t separator) const {
  std::wstring text;
  for (const std::wstring& entry : *this) {
    if (entry.empty()) continue;
    // Tests the text built so far, so skipped leading entries leave no separator in front.
    if (!text.empty()) text += separator;
    text += entry;
  }
  return text;
}

}  // namespace launcher
