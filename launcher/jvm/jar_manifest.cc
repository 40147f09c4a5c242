#include "launcher/jvm/jar_manifest.h"

#include <set>
#include <utility>

namespace launcher {
namespace {

constexpr std::string_view kClassPathTag = "Class-Path: ";

// Replaces each `from` with the shorter `to`, going on after each
// replacement, as the VM's text helper does: a match that a removal forms
// with the text before it is not replaced again ("\n\n  " gives "\n ").
void replaceNoExpand(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// The files already on the walk's class path: existing ones by identity,
// missing ones by name.
class SeenFiles {
 public:
  // Whether `path` was seen already; it is from now on.
  bool check(const std::string& path, const ClassPathFile& file) {
    if (file.kind == ClassPathFile::Kind::kMissing) return !missing_.insert(path).second;
    return !files_.insert({file.device, file.inode}).second;
  }

 private:
  std::set<std::pair<std::uint64_t, std::uint64_t>> files_;
  std::set<std::string> missing_;
};

// The names the manifest of `file` gives, if it is a jar file with one.
std::vector<std::string> namesIn(const ClassPathFile& file) {
  if (file.kind != ClassPathFile::Kind::kFile || !file.manifest) return {};
  const std::optional<std::string> value = manifestClassPath(*file.manifest);
  return value ? manifestClassPathNames(*value) : std::vector<std::string>();
}

}  // namespace

std::optional<std::string> manifestClassPath(std::string_view manifest) {
  std::string text(manifest.substr(0, manifest.find('\0')));
  replaceNoExpand(text, "\r\n", "\n");
  replaceNoExpand(text, "\n ", "");
  std::optional<std::string> found;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    const std::string_view line = std::string_view(text).substr(start, end - start);
    // A later line of the attribute replaces an earlier one.
    if (line.starts_with(kClassPathTag)) found = std::string(line.substr(kClassPathTag.size()));
    start = end + 1;
  }
  return found;
}

std::vector<std::string> manifestClassPathNames(std::string_view value) {
  std::vector<std::string> names;
  while (!value.empty()) {
    const std::size_t blank = value.find(' ');
    const std::string_view name = value.substr(0, blank);
    if (!name.empty()) names.emplace_back(name);
    value = blank == std::string_view::npos ? std::string_view() : value.substr(blank + 1);
  }
  return names;
}

std::string manifestNamePath(std::string_view jarPath, std::string_view name) {
  const std::size_t slash = jarPath.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : jarPath.substr(0, slash + 1);
  return std::string(folder) + std::string(name);
}

std::optional<std::vector<ManifestNamedFile>> filesNamedByManifests(
    const std::vector<std::string>& classPath, const std::function<ClassPathFile(const std::string&)>& lookup) {
  // Depth first without recursion (a chain of jars may be long): the jars
  // whose names are being gone through, innermost last.
  struct Naming {
    std::string jar;
    std::vector<std::string> names;
    std::size_t next = 0;
  };
  std::vector<ManifestNamedFile> named;
  SeenFiles seen;
  std::size_t examined = 0;
  for (const std::string& entry : classPath) {
    const ClassPathFile listed = lookup(entry);
    seen.check(entry, listed);
    std::vector<Naming> stack;
    stack.push_back({entry, namesIn(listed)});
    while (!stack.empty()) {
      Naming& top = stack.back();
      if (top.next == top.names.size()) {
        stack.pop_back();
        continue;
      }
      if (++examined > kMaxManifestNamedFiles) return std::nullopt;
      std::string path = manifestNamePath(top.jar, top.names[top.next++]);
      const ClassPathFile file = lookup(path);
      if (seen.check(path, file)) continue;
      named.push_back({path, file.kind, top.jar});
      stack.push_back({std::move(path), namesIn(file)});
    }
  }
  return named;
}

}  // namespace launcher
