/*
 * Converts text one character at a time in the current C locale, putting a substitute where a
 * character cannot be converted.
 */
#include "service/sample/wide.h"

#include <climits>
#include <cwchar>

namespace ksvsample {

std::wstring widen(const std::string& text) {
  std::wstring out;
  std::mbstate_t state{};
  const char* p = text.c_str();
  const char* end = p + text.size();
  while (p < end) {
    wchar_t c = 0;
    const size_t n = std::mbrtowc(&c, p, static_cast<size_t>(end - p), &state);
    // Invalid (-1) or cut off (-2): one byte is replaced and skipped, so "a\xFFb" still yields
    // three characters in UTF-8.
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
      out.push_back(L'\uFFFD');
      state = {};
      ++p;
    } else {
      out.push_back(c);
      // A null character reports length 0; stepping by 1 keeps it and avoids an endless loop.
      p += n == 0 ? 1 : n;
    }
  }
  return out;
}

std::string narrow(const wchar_t* text) {
  std::string out;
  if (!text) return out;
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  for (; *text; ++text) {
    const size_t n = std::wcrtomb(buffer, *text, &state);
    if (n == static_cast<size_t>(-1)) {
      out.push_back('?');
      state = {};
    } else {
      out.append(buffer, n);
    }
  }
  return out;
}

}  // namespace ksvsample
