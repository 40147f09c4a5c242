// Where the launcher finds itself and its launcher properties file: the
// executable from the program path it was started with (or the search path),
// and the ".ruk" file of the same base name beside it.
#pragma once

#include <optional>
#include <string_view>

#include "launcher/file_path.h"

namespace launcher {

class Path;

// The launcher's executable: the program path (with the host's executable
// suffix when it names none) when that file exists, else the first
// search-path folder that holds such a file (folders of that name do not
// count). A program path without a separator is a name the shell found on the
// search path, so only the search path is looked at. Throws TerminalError
// "unable to locate executable".
FilePath locateExecutable(std::wstring_view programPath, const Path& searchPath);

// The launcher properties file of `executable`, the first that exists of:
// the path with an "exe" extension replaced by "ruk"; the whole path followed
// by ".ruk"; when `executable` is a symbolic link, the same two beside the
// file it leads to; the base name (up to its last ".") followed by ".ruk" in
// `currentDirectory`. Nothing when none exists.
std::optional<FilePath> locatePropertiesFile(const FilePath& executable,
                                             std::wstring_view currentDirectory);

}  // namespace launcher
