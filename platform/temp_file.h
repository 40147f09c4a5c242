// Temporary files as GetTempFileNameW made them: a new, empty file with a
// unique name that begins with a prefix, in the temporary folder.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// $TMPDIR when set and not empty, else /tmp.
std::string temporaryFolder();

// Creates an empty file named `prefix` + six unique characters in the
// temporary folder and returns its path; empty, with *error set to the errno
// value, when it cannot be created. The file stays after the process ends.
std::string createTempFile(std::string_view prefix, int* error);

}  // namespace platform
