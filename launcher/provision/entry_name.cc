#include "launcher/provision/entry_name.h"

#include "platform/strings.h"

namespace launcher {
namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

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

std::optional<std::vector<std::string>> entryPathSteps(std::wstring_view sanitizedName) {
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

}  // namespace launcher
