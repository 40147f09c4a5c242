/*
 * Turns the stored name of a zip entry into path steps below a base folder. The name passes
 * through decodeEntryName, sanitizeEntryName and entryPathSteps in that order; the last refuses
 * what the stripping rules leave unusable and converts the steps back to bytes with
 * encodeEntryName. Bytes that are not UTF-8 travel through as reserved characters, so they come
 * out unchanged. linkStaysInside uses the resulting steps to judge a symbolic link's target.
 */
#include "launcher/provision/entry_name.h"

#include <cstdio>

#include "platform/strings.h"

namespace launcher {
namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isControl(wchar_t c) { return c < 0x20 || c == 0x7f; }

// A byte of a stored name that was not UTF-8 is kept as U+DC00 + byte; only
// bytes from 0x80 on can be such a byte.
constexpr wchar_t kKeptByteBase = 0xDC00;

bool isKeptByte(wchar_t c) { return c >= kKeptByteBase + 0x80 && c <= kKeptByteBase + 0xFF; }

// The length of the valid UTF-8 sequence at the start of `text`; 0 when
// there is none there.
std::size_t validSequenceLength(std::string_view text) {
  // The text must not be empty. The lead byte only settles the length; the strict conversion below
  // decides whether the sequence is valid.
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  return platform::toWideStrict(text.substr(0, length)) ? length : 0;
}

// Applies the first rule that fits; false when none does.
bool stripOnce(std::wstring& name) {
  // Any first character counts as a drive, not just a letter: "1:x" becomes "x".
  if (name.size() >= 2 && name[1] == L':') {
    name.erase(0, 2);
    return true;
  }
  if (!name.empty() && isSeparator(name[0])) {
    name.erase(0, 1);
    return true;
  }
  // The order of the patterns decides, not their position: in "a/../b\..\c" the backslash form is
  // found first and everything before "c" goes at once.
  for (const wchar_t* climb : {L"\\..\\", L"\\../", L"/../", L"/..\\"}) {
    const std::size_t at = name.find(climb);
    if (at != std::wstring::npos) {
      name.erase(0, at + 4);
      return true;
    }
  }
  if (name.size() >= 3 && name[0] == L'.' && name[1] == L'.' && isSeparator(name[2])) {
    name.erase(0, 3);
    return true;
  }
  return false;
}

}  // namespace

std::wstring decodeEntryName(std::string_view stored) {
  std::wstring name;
  name.reserve(stored.size());
  while (!stored.empty()) {
    const std::size_t length = validSequenceLength(stored);
    if (length == 0) {
      // Only one byte is consumed, so decoding resumes at the very next one: 61 E9 62 reads as
      // "a", U+DCE9, "b".
      name += static_cast<wchar_t>(kKeptByteBase + static_cast<unsigned char>(stored[0]));
      stored.remove_prefix(1);
    } else {
      name += platform::toWide(stored.substr(0, length));
      stored.remove_prefix(length);
    }
  }
  return name;
}

std::string encodeEntryName(std::wstring_view name) {
  std::string bytes;
  bytes.reserve(name.size());
  while (!name.empty()) {
    if (isKeptByte(name[0])) {
      bytes += static_cast<char>(name[0] - kKeptByteBase);
      name.remove_prefix(1);
      continue;
    }
    std::size_t run = 1;
    while (run < name.size() && !isKeptByte(name[run])) ++run;
    bytes += platform::toUtf8(name.substr(0, run));
    name.remove_prefix(run);
  }
  return bytes;
}

std::wstring sanitizeEntryName(std::wstring_view name) {
  std::wstring result(name);
  // One rule can expose another: "/C:/../x" becomes "C:/../x", "/../x", "../x" and then "x". Each
  // rule that applies shortens the name, so the loop ends.
  while (stripOnce(result)) {
  }
  return result;
}

bool holdsControlCharacter(std::wstring_view name) {
  for (const wchar_t c : name)
    if (isControl(c)) return true;
  return false;
}

std::string printableEntryName(std::wstring_view name) {
  std::string shown;
  for (const wchar_t c : name) {
    if (isControl(c) || isKeptByte(c)) {
      // Room for the backslash, "x", two hex digits and the closing NUL; the escaped values never
      // exceed 0xFF.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(isKeptByte(c) ? c - kKeptByteBase : c));
      shown += escaped;
    } else {
      shown += platform::toUtf8(std::wstring_view(&c, 1));
    }
  }
  return shown;
}

std::optional<std::vector<std::string>> entryPathSteps(std::wstring_view sanitizedName) {
  if (holdsControlCharacter(sanitizedName)) return std::nullopt;
  std::vector<std::string> steps;
  std::size_t start = 0;
  // An empty name, or one ending in a separator, gets a last pass with an empty step, which is
  // skipped. A name such as "./" therefore gives an empty list, not a refusal, and callers must
  // expect that.
  while (start <= sanitizedName.size()) {
    std::size_t end = start;
    while (end < sanitizedName.size() && !isSeparator(sanitizedName[end])) ++end;
    const std::wstring_view step = sanitizedName.substr(start, end - start);
    if (step == L"..") return std::nullopt;
    if (!step.empty() && step != L".") steps.push_back(encodeEntryName(step));
    start = end + 1;
  }
  return steps;
}

bool linkStaysInside(const std::vector<std::string>& linkSteps, std::string_view target) {
  if (linkSteps.empty() || target.empty() || target.front() == '/') return false;
  for (const char c : target)
    if (isControl(static_cast<unsigned char>(c))) return false;
  // The folder holding the link is this many steps below the base.
  std::size_t depth = linkSteps.size() - 1;
  bool climbing = true;
  std::size_t start = 0;
  while (start <= target.size()) {
    std::size_t end = target.find('/', start);
    if (end == std::string_view::npos) end = target.size();
    const std::string_view step = target.substr(start, end - start);
    if (step == "..") {
      // A link at a/b/link starts at depth 2, so "../../x" passes and "../../../x" fails. "x/../y"
      // is refused as well: x may itself be a link, and ".." would then start from wherever it
      // leads.
      if (!climbing || depth == 0) return false;
      --depth;
    } else if (!step.empty() && step != ".") {
      climbing = false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace launcher
