// Where an installation's downloaded runtime lives, so that a newer pack
// replaces an older one whole, without pulling files from under a Java that
// still runs from the older one.
//
// The runtime folder (<start>/Windows/resource/jre) is a symbolic link to a
// generation folder beside it, jre.1, jre.2, ...: each pack is unpacked into
// a fresh generation, which the link is switched to in one rename once it is
// whole. The link then leads to exactly the files of the new pack. A Java
// started through the link runs from the generation it led to at its start
// (the VM takes its home from the real path of its executable), so it goes
// on reading its own libraries and modules after the switch. A generation
// the link no longer leads to is removed by a later provisioning once no
// process maps a file from it; one that a killed launcher left half made is
// removed the same way. A runtime folder that is a real folder (unpacked in
// place by an older launcher, or put there by hand) is retired as a
// generation at the first switch.
//
// Only the one launcher that holds the provisioning lock may use this.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// The generation number in the name `name` of a folder beside the runtime
// folder named `runtimeName`: "jre.7" gives 7 for "jre". Nothing for any
// other name (no digits, leading zeros, more than nine digits).
std::optional<unsigned> runtimeGeneration(std::string_view runtimeName, std::string_view name);

// Whether a process whose /proc/<pid>/maps reads `maps` maps a file below
// `folder` (a real path, without a trailing '/').
bool mapsFileBelow(std::string_view maps, std::string_view folder);

class RuntimeFolder {
 public:
  // The runtime folder at `path` (without a trailing '/'); its parent must
  // exist.
  explicit RuntimeFolder(std::string path);

  // A generation folder that does not exist yet: one number above the
  // highest beside the runtime folder.
  std::string newGeneration() const;

  // Makes the runtime folder lead to `generation` (a folder beside it): a
  // link at a temporary name renamed over the runtime folder's, so that the
  // name leads to the old or the new runtime at every moment. A real folder
  // at the name is exchanged for the link and kept as a generation. False,
  // with *error, when the link cannot be made or moved into place; the
  // runtime folder is then as it was.
  bool switchTo(const std::string& generation, std::string* error) const;

  // Removes the generations (and a link or folder left at the temporary
  // name) that the runtime folder does not lead to and from which no process
  // this user can see maps a file. Processes of other users are seen only
  // when the launcher runs as root.
  void removeUnused() const;

 private:
  // The generation folders beside the runtime folder, by number.
  std::vector<std::pair<unsigned, std::string>> generations() const;
  // What the runtime folder's link leads to, as written; empty when it is
  // not a link.
  std::string linkTarget() const;
  std::string temporaryLink() const;

  std::string path_;
  std::string parent_;
  std::string name_;
};

}  // namespace launcher
