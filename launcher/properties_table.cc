/*
 * Parses properties text into a table: read takes a line, widens its bytes, trims it, splits it at
 * the first equals sign and joins continuation lines, and only then decodes escapes. Because
 * decoding comes last, an equals sign or blank written as an escape neither splits the line nor is
 * trimmed. Reading again adds to the same table.
 */
#include "launcher/properties_table.h"

#include "launcher/launcher_errors.h"
#include "platform/strings.h"

namespace launcher {
namespace {

bool isHexDigit(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

unsigned hexValue(wchar_t c) {
  if (c <= L'9') return static_cast<unsigned>(c - L'0');
  // Setting bit 0x20 turns A to F into lower case: F is 0x46, becomes 0x66, and 0x66 - 0x61 + 10
  // is 15.
  return static_cast<unsigned>((c | 0x20) - L'a' + 10);
}

// Each byte is one character of the same value, as the classic locale reads.
std::wstring widenBytes(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  // Goes through unsigned char because plain char may be signed, and byte 0xE9 would then not
  // become U+00E9.
  for (char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return text;
}

// Removes every character up to U+0020 from both ends.
std::wstring_view trim(std::wstring_view text) {
  while (!text.empty() && text.front() <= L' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= L' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::wstring decodePropertyText(std::wstring_view text) {
  std::wstring decoded;
  decoded.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != L'\\' || i + 1 == text.size()) {
      decoded += text[i++];
    } else if (text[i + 1] == L'u') {
      i += 2;
      unsigned unit = 0;
      for (int digits = 0; digits < 4 && i < text.size() && isHexDigit(text[i]); ++digits)
        unit = unit * 16 + hexValue(text[i++]);
      decoded += static_cast<wchar_t>(unit);
    } else {
      // Takes both characters at once, so the second of two backslashes cannot start an escape of
      // its own.
      decoded += text.substr(i, 2);
      i += 2;
    }
  }
  // Every character is at most U+FFFF here (bytes and escapes), so this only
  // joins the surrogate pairs that two escapes wrote.
  return platform::fromUtf16(std::u16string(decoded.begin(), decoded.end()));
}

void PropertiesTable::load(const FilePath& path) { read(*path.openForRead(L"could not open file for read")); }

void PropertiesTable::read(platform::TextInput& input) {
  while (!input.atEnd()) {
    const std::wstring line = widenBytes(input.readLine());
    // Tests the untrimmed line, so an indented # begins an ordinary key.
    if (!line.empty() && line[0] == L'#') continue;
    const std::wstring_view trimmed = trim(line);
    const std::size_t equals = trimmed.find(L'=');
    if (trimmed.empty() || equals == std::wstring_view::npos) continue;
    const std::wstring_view key = trim(trimmed.substr(0, equals));
    std::wstring value(trim(trimmed.substr(equals + 1)));
    if (!value.empty() && value.back() == L'\\') {
      // The blank stands between the joined lines. Only this first backslash is replaced; one that
      // ends a later line stays in the value and still continues it.
      value.back() = L' ';
      while (!input.atEnd()) {
        // The trimmed view points into a temporary string, which lives until the end of this
        // statement, so it must be appended here and not kept.
        value += trim(widenBytes(input.readLine()));
        if (value.empty() || value.back() != L'\\') break;
      }
    }
    table_[decodePropertyText(key)] = decodePropertyText(value);
  }
}

std::wstring PropertiesTable::get(std::wstring_view key, std::wstring_view fallback) const {
  const auto found = table_.find(key);
  return found == table_.end() ? std::wstring(fallback) : found->second;
}

}  // namespace launcher
