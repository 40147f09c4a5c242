#include "launcher/trace_format.h"

#include <cstdio>

#include "platform/strings.h"

namespace launcher::trace {

namespace {

bool isControl(wchar_t c) {
  return c < 0x20 || c == 0x7f;
}

bool needsQuotes(std::wstring_view text) {
  if (text.empty()) return true;
  for (wchar_t c : text)
    if (c == L' ' || c == L'"' || c == L'\'' || c == L'\\' || isControl(c)) return true;
  return false;
}

}  // namespace

bool requested(std::string_view value) {
  return !value.empty() && value != "0";
}

bool namesFile(std::string_view value) {
  return value.find('/') != std::string_view::npos;
}

std::wstring quoted(std::wstring_view text) {
  if (!needsQuotes(text)) return std::wstring(text);
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    switch (c) {
      case L'"':
        out += L"\\\"";
        break;
      case L'\\':
        out += L"\\\\";
        break;
      case L'\n':
        out += L"\\n";
        break;
      case L'\r':
        out += L"\\r";
        break;
      case L'\t':
        out += L"\\t";
        break;
      default:
        if (isControl(c)) {
          wchar_t hex[8];
          std::swprintf(hex, 8, L"\\x%02x", static_cast<unsigned>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + L"\"";
}

std::wstring joinedArguments(const std::vector<std::wstring>& arguments) {
  std::wstring out;
  for (const std::wstring& argument : arguments) {
    if (!out.empty()) out += L' ';
    out += quoted(argument);
  }
  return out;
}

std::string line(std::string_view what, std::wstring_view details) {
  std::string out = "ruk-trace: ";
  out += what;
  out += ": ";
  out += platform::toUtf8(details);
  out += '\n';
  return out;
}

}  // namespace launcher::trace
