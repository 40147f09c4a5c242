/*
 * Reads version texts into three numbers and tests versions against patterns. Both jobs rest on
 * versionTokens(), which cuts a text into parts and drops the implied leading 1, so versions and
 * patterns are always compared in the same form.
 */
#include "launcher/jvm/jvm_version.h"

#include <algorithm>
#include <vector>

namespace launcher {

namespace {

// The parts of a version text after the implied leading "1", split at "." and
// "_" without empty tokens.
std::vector<std::wstring_view> versionTokens(std::wstring_view text) {
  // The tokens are views into the caller's text, which must outlive them.
  std::vector<std::wstring_view> tokens;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(L"._", start);
    if (end == std::wstring_view::npos) end = text.size();
    if (end > start) tokens.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Only a first token that is exactly "1" goes, and only once: 1.1.4 becomes 1, 4 while 11.0.2
  // keeps its 11.
  if (!tokens.empty() && tokens.front() == L"1") tokens.erase(tokens.begin());
  return tokens;
}

std::uint16_t leadingNumber(std::wstring_view token) {
  std::uint32_t value = 0;
  for (wchar_t c : token) {
    if (c < L'0' || c > L'9') break;
    // Capping at every digit keeps the 32-bit sum from overflowing, however long the number is.
    value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(c - L'0'), 0xFFFF);
  }
  return static_cast<std::uint16_t>(value);
}

std::uint16_t part(const std::vector<std::wstring_view>& tokens, size_t index) {
  return index < tokens.size() ? leadingNumber(tokens[index]) : 0;
}

}  // namespace

JvmVersion JvmVersion::parse(std::wstring_view text) {
  const std::vector<std::wstring_view> tokens = versionTokens(text);
  return JvmVersion(part(tokens, 0), part(tokens, 1), part(tokens, 2));
}

bool JvmVersion::isPattern(std::wstring_view text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const bool last = i + 1 == text.size();
    if (c == L'.') {
      if (i == 0 || last || text[i - 1] == L'.') return false;
    } else if (c == L'+') {
      if (!last) return false;
    } else if (c != L'*' && (c < L'0' || c > L'9')) {
      return false;
    }
  }
  return true;
}

bool JvmVersion::matchesPattern(std::wstring_view pattern) const {
  if (pattern.empty()) return false;
  const wchar_t suffix = pattern.back();
  if (suffix == L'+') return *this >= parse(pattern.substr(0, pattern.size() - 1));
  if (suffix == L'*') {
    const JvmVersion wanted = parse(pattern.substr(0, pattern.size() - 1));
    if (wanted.micro_ != 0) return false;
    if (wanted.minor_ == 0) return major_ == wanted.major_;
    return major_ == wanted.major_ && minor_ == wanted.minor_;
  }
  // A pattern that names a micro (a fourth part, even 0) asks for that exact
  // build; otherwise any build of the major and minor will do.
  const JvmVersion wanted = parse(pattern);
  // Tokens are counted because the parsed numbers cannot tell 1.8.0 from 1.8.0_0: both are 8.0.0,
  // but the first has two tokens and the second three. A pattern of 11 has one token and asks for
  // minor 0.
  if (versionTokens(pattern).size() < 3) return major_ == wanted.major_ && minor_ == wanted.minor_;
  return *this == wanted;
}

std::wstring JvmVersion::text() const {
  return std::to_wstring(major_) + L"." + std::to_wstring(minor_) + L"." + std::to_wstring(micro_);
}

}  // namespace launcher
