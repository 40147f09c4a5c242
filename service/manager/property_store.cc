/*
 * Parses the properties text into maps of strings and converts values only when they are read. A
 * badly typed value therefore passes parse and raises PropertyError at its first typed lookup,
 * while a malformed line stops parse with PropertyFileError. The class does no locking; callers
 * that share a store must do it themselves.
 */
#include "service/manager/property_store.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <limits>

#include "platform/strings.h"

namespace ksvmanager {
namespace {

// Stripping the carriage return as well lets files with CRLF line ends parse the same way.
std::string_view trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r";
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::string narrow(const std::wstring& name) {
  return platform::toUtf8(name);
}

[[noreturn]] void wrongType(const std::wstring& name, const std::wstring& value, const char* type) {
  throw PropertyError("Property " + narrow(name) + " is not " + type + ": " + narrow(value));
}

std::wstring lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return s;
}

}  // namespace

PropertyStore PropertyStore::parse(std::string_view text) {
  PropertyStore store;
  // Points at the map that receives the following lines. Map elements do not move on insertion, so
  // it stays valid while sections are added.
  std::map<std::wstring, std::wstring>* section = &store.config_;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      const std::string_view inner = trim(line.substr(1, line.size() - 2));
      if (inner == "config") {
        section = &store.config_;
      } else if (inner == "deploy" || inner.starts_with("deploy ") || inner.starts_with("deploy\t")) {
        // For "deploy production" the text after the first six characters trims to "production";
        // for "deploy" it is empty. Repeating a section header continues the same section.
        section = &store.deploy_[platform::toWide(trim(inner.substr(6)))];
      } else {
        throw PropertyFileError("line " + std::to_string(lineNumber) + ": unknown section [" +
                                std::string(inner) + "]");
      }
      continue;
    }
    // Only the first equals sign splits the line: "a = b=c" gives the value "b=c". An empty value
    // is accepted, an empty name is not.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || trim(line.substr(0, equals)).empty())
      throw PropertyFileError("line " + std::to_string(lineNumber) + ": expected name = value");
    (*section)[platform::toWide(trim(line.substr(0, equals)))] =
        platform::toWide(trim(line.substr(equals + 1)));
  }
  return store;
}

const std::wstring& PropertyStore::config(const std::wstring& name) const {
  const auto it = config_.find(name);
  if (it == config_.end()) throw PropertyError("No such property: " + narrow(name));
  return it->second;
}

std::wstring PropertyStore::configString(const std::wstring& name) const { return config(name); }

// The whole text must be a decimal number within 32 bits. 4294967296 parses as a long long but
// fails the range check.
int32_t PropertyStore::configInt(const std::wstring& name) const {
  const std::wstring& value = config(name);
  wchar_t* end = nullptr;
  errno = 0;
  const long long n = std::wcstoll(value.c_str(), &end, 10);
  // An empty value needs its own test, since the parser would stop at the terminator and look
  // successful.
  if (value.empty() || *end != L'\0' || errno == ERANGE || n < std::numeric_limits<int32_t>::min() ||
      n > std::numeric_limits<int32_t>::max())
    wrongType(name, value, "an integer");
  return static_cast<int32_t>(n);
}

bool PropertyStore::configBoolean(const std::wstring& name) const {
  const std::wstring& value = config(name);
  const std::wstring word = lower(value);
  if (word == L"true" || word == L"yes" || word == L"1") return true;
  if (word == L"false" || word == L"no" || word == L"0") return false;
  // Does not return, so no value is needed after it.
  wrongType(name, value, "a boolean");
}

float PropertyStore::configFloat(const std::wstring& name) const {
  const std::wstring& value = config(name);
  wchar_t* end = nullptr;
  errno = 0;
  const float f = std::wcstof(value.c_str(), &end);
  // Besides trailing text, this refuses "inf" and "nan", which wcstof itself accepts.
  if (value.empty() || *end != L'\0' || errno == ERANGE || !std::isfinite(f)) wrongType(name, value, "a number");
  return f;
}

// The qualifier must match exactly; a name missing there is not looked up in the unqualified
// section.
std::wstring PropertyStore::deployString(const std::wstring& name, const std::wstring& qualifier) const {
  const auto section = deploy_.find(qualifier);
  if (section != deploy_.end()) {
    const auto it = section->second.find(name);
    if (it != section->second.end()) return it->second;
  }
  throw PropertyError("No such deployment property: " + narrow(name) +
                      (qualifier.empty() ? std::string() : " (qualifier " + narrow(qualifier) + ")"));
}

}  // namespace ksvmanager
