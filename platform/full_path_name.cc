/*
 * Builds an absolute path by text alone, without asking the file system. One template serves both
 * character types: it puts the base in front of a relative path, reduces the result to a list of
 * steps and writes them out again with "/".
 */
#include <vector>

#include "platform/file_system.h"

namespace platform {
namespace {

template <typename Char>
bool isSeparator(Char c) {
  return c == Char('/') || c == Char('\\');
}

template <typename Char>
std::basic_string<Char> fullPathOf(std::basic_string_view<Char> path,
                                   std::basic_string_view<Char> base) {
  using String = std::basic_string<Char>;
  String joined;
  // An empty path counts as relative and gives the base itself. If the base already ends in a
  // separator, the doubled one yields an empty step, which is dropped.
  if (path.empty() || !isSeparator(path.front())) {
    joined.assign(base);
    joined += Char('/');
  }
  joined.append(path);

  // Walk the steps; "." drops out, ".." removes the step before it (never the
  // root), empty steps between doubled separators vanish.
  std::vector<String> steps;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = start;
    while (end < joined.size() && !isSeparator(joined[end])) ++end;
    String step = joined.substr(start, end - start);
    const bool dot = step.size() == 1 && step[0] == Char('.');
    const bool dotDot = step.size() == 2 && step[0] == Char('.') && step[1] == Char('.');
    if (dotDot) {
      // "../b" under /opt/app removes app and then adds b, giving /opt/b.
      if (!steps.empty()) steps.pop_back();
    } else if (!step.empty() && !dot) {
      steps.push_back(std::move(step));
    }
    start = end + 1;
  }

  String result;
  for (const String& step : steps) {
    result += Char('/');
    result += step;
  }
  const bool trailing = !path.empty() && isSeparator(path.back());
  // With no steps left the result is the root, and the second condition keeps it from being
  // written as two slashes.
  if (result.empty() || (trailing && !steps.empty())) result += Char('/');
  return result;
}

}  // namespace

std::string fullPathName(std::string_view path, std::string_view base) {
  return fullPathOf(path, base);
}

std::wstring fullPathName(std::wstring_view path, std::wstring_view base) {
  return fullPathOf(path, base);
}

}  // namespace platform
