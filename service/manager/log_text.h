// Log records arrive as message keys, "$$$/" area "/" key "=" default text,
// whose default text holds ^0, ^1 ... placeholders for the record's parameters.
// A development manager has no message catalogue, so it shows the default text
// with the parameters put in, next to the key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ksvmanager {

struct MessageKey {
  std::wstring key;   // "area/key" without "$$$/"; empty when the text is not a key
  std::wstring text;  // the default text, or the whole message when it is not a key
};

MessageKey splitMessageKey(std::wstring_view message);

// Replaces each ^N (N decimal) by params[N]. A placeholder without a parameter
// and a caret not followed by a digit stay as they are.
std::wstring substituteParams(std::wstring_view text, const std::vector<std::wstring>& params);

// "[level] area/key: text" or "[level] text" for a message that is not a key.
std::wstring formatRecord(int level, std::wstring_view message, const std::vector<std::wstring>& params);

}  // namespace ksvmanager
