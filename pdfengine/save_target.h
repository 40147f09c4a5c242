// Where a saved document goes. Only a regular file may be replaced: a
// destination that is a folder, a device, a pipe or a socket is refused, and
// so is a link that does not lead to a regular file. A link to a regular file
// is written through: that file gets the new content and the link stays. The
// system resolves the link, under its own rules for following links in
// shared folders.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace pdfengine {

struct SaveTarget {
  std::string path;                     // the destination, or the file its link leads to
  std::optional<struct stat> existing;  // the file there now; nothing for a new one
};

// Nothing, with the reason in *error, when no regular file may stand at
// `destination`. A destination that names nothing yet is a new file; whether
// its folder takes one shows when it is written.
std::optional<SaveTarget> resolveSaveTarget(const std::string& destination, std::string* error);

// The file a document is written to before it is renamed to `path`: in the
// same folder, hidden, and with a name short enough for any folder whatever
// the length of the destination's own.
std::string partialPathBeside(const std::string& path, long pid, unsigned serial);

}  // namespace pdfengine
