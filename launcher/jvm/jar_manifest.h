// The jar files a class path reaches through the Class-Path attributes of its
// jars' manifests, read exactly as the VM reads them when it builds or checks
// a class data archive: the VM adds every file a listed jar's Class-Path
// names to the archive's class path, then the files those name, and so on,
// and an archive is of no use once one of them changed. The launcher puts
// them in the archive's key (ClassDataArchive). Pure: the files are reached
// through a lookup the caller gives.
//
// How the VM reads a manifest (HotSpot's reading, not java.util.jar's): the
// text up to its first NUL; every CR LF made LF; then every LF followed by a
// blank (a continuation line) removed; the last line that begins with
// "Class-Path: " (exact case, one blank) and ends with LF, in any section,
// gives the value. The value's names are split at single blanks (empty ones
// skipped) and each is put after the folder of the jar naming it, as that
// jar's path is written (up to and including its last '/'): no URL decoding,
// and "/x.jar" or "file:x.jar" is taken as a relative name like any other.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// The Class-Path value of `manifest`, or nothing when it has none.
std::optional<std::string> manifestClassPath(std::string_view manifest);

// The names in a Class-Path value, in order.
std::vector<std::string> manifestClassPathNames(std::string_view value);

// The path the VM gives `name`, named by the jar at `jarPath`.
std::string manifestNamePath(std::string_view jarPath, std::string_view name);

// What the walk needs to know of one path.
struct ClassPathFile {
  enum class Kind { kMissing, kFile, kFolder };
  Kind kind = Kind::kMissing;
  // The file's identity (device and inode), which tells two names of one
  // file from two files; not used for kMissing.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // The manifest of a jar file; nothing when the file holds none (or is no
  // zip archive).
  std::optional<std::string> manifest;
};

// A file a Class-Path attribute named.
struct ManifestNamedFile {
  std::string path;
  ClassPathFile::Kind kind = ClassPathFile::Kind::kMissing;
  // The jar whose manifest named it.
  std::string namedBy;
};

// The most files a walk goes through; a class path that names more (a
// manifest of endless names) has no archive.
inline constexpr std::size_t kMaxManifestNamedFiles = 65536;

// The files the manifests of the jars at `classPath` (the class path's files
// as the VM gets them) name, directly or through the manifests of the files
// they name, each once (a file reached again under another name, or a name
// given again, is skipped, as the VM skips it), depth first in the VM's
// order. Nothing when the walk would go through more than
// kMaxManifestNamedFiles. `lookup` is called once for each path examined.
std::optional<std::vector<ManifestNamedFile>> filesNamedByManifests(
    const std::vector<std::string>& classPath, const std::function<ClassPathFile(const std::string&)>& lookup);

}  // namespace launcher
