// Feeds arbitrary bytes as a jar's manifest to the reading of its Class-Path
// attribute and checks that it reads what the VM reads: the same value as a
// plain port of HotSpot's C string code (strstr, memmove, strchr, strncmp).
// The names of the value are not empty and hold no blank, and written back
// as a Class-Path line they read the same. The input, cut into several
// manifests of jars that name each other, also drives the walk through the
// jars they name: it ends, and takes each file once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "launcher/jvm/jar_manifest.h"

namespace {

// HotSpot's replace_no_expand on a C string.
void replaceNoExpand(char* text, const char* from, const char* to) {
  const std::size_t fromLength = std::strlen(from);
  const std::size_t toLength = std::strlen(to);
  for (char* at = text; *at != '\0' && (at = std::strstr(at, from)) != nullptr;) {
    char* rest = at + fromLength;
    std::memmove(at, to, toLength);
    at += toLength;
    std::memmove(at, rest, std::strlen(rest) + 1);
  }
}

// HotSpot's reading of the Class-Path attribute, on a NUL-terminated copy.
std::optional<std::string> vmClassPath(const std::string& manifest) {
  std::vector<char> buffer(manifest.begin(), manifest.end());
  buffer.push_back('\0');
  char* text = buffer.data();
  replaceNoExpand(text, "\r\n", "\n");
  replaceNoExpand(text, "\n ", "");
  const char* tag = "Class-Path: ";
  const std::size_t tagLength = std::strlen(tag);
  char* found = nullptr;
  char* end = text + std::strlen(text);
  for (char* line = text; line < end;) {
    char* lineEnd = std::strchr(line, '\n');
    if (lineEnd == nullptr) break;
    if (std::strncmp(tag, line, tagLength) == 0) {
      found = line + tagLength;
      *lineEnd = '\0';
    }
    line = lineEnd + 1;
  }
  if (found == nullptr) return std::nullopt;
  return std::string(found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string manifest(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> value = launcher::manifestClassPath(manifest);
  if (value != vmClassPath(manifest)) __builtin_trap();
  if (value) {
    if (value->find_first_of(std::string_view("\n\0", 2)) != std::string::npos) __builtin_trap();
    const std::vector<std::string> names = launcher::manifestClassPathNames(*value);
    std::string line = "Class-Path:";
    for (const std::string& name : names) {
      if (name.empty() || name.find(' ') != std::string::npos) __builtin_trap();
      line += " " + name;
    }
    // A blank before the line break, so that a last name ending in CR keeps it.
    const std::optional<std::string> again = launcher::manifestClassPath(line + " \n");
    if (!again || launcher::manifestClassPathNames(*again) != names) __builtin_trap();
  }

  // Manifests of jars /j/0.jar, /j/1.jar, ... cut at each '|'; the names
  // "N.jar" lead to them, "N.jar" with a letter after the number to the
  // same file as N.jar under another name.
  std::map<std::string, std::string> manifests;
  std::size_t start = 0;
  for (int jar = 0; start <= manifest.size() && jar < 16; ++jar) {
    std::size_t end = manifest.find('|', start);
    if (end == std::string::npos) end = manifest.size();
    manifests["/j/" + std::to_string(jar) + ".jar"] = manifest.substr(start, end - start);
    start = end + 1;
  }
  const auto lookup = [&](const std::string& path) {
    launcher::ClassPathFile file;
    std::size_t digits = 3;
    while (digits < path.size() && path[digits] >= '0' && path[digits] <= '9') ++digits;
    const std::string canonical = path.substr(0, digits) + ".jar";
    const auto found = path.starts_with("/j/") && digits > 3 ? manifests.find(canonical) : manifests.end();
    if (found == manifests.end()) return file;
    file.kind = launcher::ClassPathFile::Kind::kFile;
    file.inode = std::stoull(path.substr(3, std::min<std::size_t>(digits - 3, 18)));
    file.manifest = found->second;
    return file;
  };
  const auto named = launcher::filesNamedByManifests({"/j/0.jar"}, lookup);
  if (named) {
    std::set<std::string> paths;
    std::set<std::uint64_t> inodes = {0};
    for (const launcher::ManifestNamedFile& file : *named) {
      if (!paths.insert(file.path).second) __builtin_trap();
      if (file.kind == launcher::ClassPathFile::Kind::kFile && !inodes.insert(lookup(file.path).inode).second)
        __builtin_trap();
    }
  }
  return 0;
}
