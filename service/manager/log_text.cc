/*
 * Turns a log message and its parameters into one line for display. formatRecord has
 * splitMessageKey cut off the key and then passes only the default text through substituteParams.
 * Carets in the key therefore stay as they are, and no state outlives a call.
 */
#include "service/manager/log_text.h"

namespace ksvmanager {

MessageKey splitMessageKey(std::wstring_view message) {
  constexpr std::wstring_view kKeyStart = L"$$$/";
  if (message.starts_with(kKeyStart)) {
    // The first "=" ends the key, so "$$$/a/b=x=^0" gives "a/b" and "x=^0".
    const size_t equals = message.find(L'=');
    if (equals != std::wstring_view::npos)
      return {std::wstring(message.substr(kKeyStart.size(), equals - kKeyStart.size())),
              std::wstring(message.substr(equals + 1))};
  }
  return {L"", std::wstring(message)};
}

std::wstring substituteParams(std::wstring_view text, const std::vector<std::wstring>& params) {
  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t digits = i + 1;
    size_t index = 0;
    bool overflow = false;
    while (text[i] == L'^' && digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9') {
      index = index * 10 + static_cast<size_t>(text[digits] - L'0');
      // Stays set once the number has passed params.size(), so a later wrap of index cannot turn a
      // huge number into a valid one.
      overflow = overflow || index > params.size();
      ++digits;
    }
    if (digits > i + 1 && !overflow && index < params.size()) {
      out += params[index];
      i = digits;
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  return out;
}

std::wstring formatRecord(int level, std::wstring_view message, const std::vector<std::wstring>& params) {
  const MessageKey parts = splitMessageKey(message);
  std::wstring line = L"[" + std::to_wstring(level) + L"] ";
  if (!parts.key.empty()) line += parts.key + L": ";
  return line + substituteParams(parts.text, params);
}

}  // namespace ksvmanager
