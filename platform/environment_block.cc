/*
 * Copies the process environment into wide strings and expands %NAME% references through a lookup
 * the caller supplies. The expansion is a single pass from left to right that appends to a
 * separate output, so inserted values are not scanned.
 */
#include "platform/environment_block.h"

#include "platform/strings.h"

extern char** environ;

namespace platform {

std::vector<std::wstring> environmentBlock() {
  std::vector<std::wstring> block;
  // environ itself may be null, for instance after clearenv().
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    block.push_back(toWide(*entry));
  return block;
}

std::wstring expandEnvironmentStrings(std::wstring_view text, const EnvironmentLookup& lookup) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find(L'%', i);
    if (open == std::wstring_view::npos) break;
    const std::size_t close = text.find(L'%', open + 1);
    if (close == std::wstring_view::npos) break;
    out.append(text.substr(i, open - i));
    const std::wstring_view name = text.substr(open + 1, close - open - 1);
    std::optional<std::wstring> value;
    if (!name.empty()) value = lookup(name);
    // A variable set to an empty text still counts as set, and its reference disappears.
    if (value) {
      out += *value;
    } else {
      out.append(text.substr(open, close - open + 1));
    }
    i = close + 1;
  }
  // Copies what follows the last complete reference, including a lone "%".
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

}  // namespace platform
