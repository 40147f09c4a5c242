#include "launcher/provision/entry_name.h"

#include <cstdio>

#include "platform/strings.h"

namespace launcher {
namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isControl(wchar_t c) { return c < 0x20 || c == 0x7f; }

// Applies the first rule that fits; false when none does.
bool stripOnce(std::wstring& name) {
  if (name.size() >= 2 && name[1] == L':') {
    name.erase(0, 2);
    return true;
  }
  if (!name.empty() && isSeparator(name[0])) {
    name.erase(0, 1);
    return true;
  }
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

std::wstring sanitizeEntryName(std::wstring_view name) {
  std::wstring result(name);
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
    if (isControl(c)) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(c));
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
  while (start <= sanitizedName.size()) {
    std::size_t end = start;
    while (end < sanitizedName.size() && !isSeparator(sanitizedName[end])) ++end;
    const std::wstring_view step = sanitizedName.substr(start, end - start);
    if (step == L"..") return std::nullopt;
    if (!step.empty() && step != L".") steps.push_back(platform::toUtf8(step));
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
