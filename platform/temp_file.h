// Temporary files as GetTempFileNameW made them: a new, empty file with a
// unique name that begins with a prefix, in the temporary folder.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The full path of $TMPDIR when it is set and not empty (a relative one is
// taken from the current directory), else /tmp. Full, so that a file made
// there can be named to a process that runs in another directory.
std::string temporaryFolder();

// Creates an empty file named `prefix` + six unique characters in the
// temporary folder and returns its full path; empty, with *error set to the errno
// value, when it cannot be created. The file stays after the process ends.
std::string createTempFile(std::string_view prefix, int* error);

}  // namespace platform
