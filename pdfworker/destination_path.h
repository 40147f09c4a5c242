// A task's destination file: written with either separator, used with '/',
// and usable only when the folder it names is there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdfworker {

// The destination with every '\' turned into '/'.
std::string normaliseDestination(std::string_view destination);

// The folder part of a normalised destination: everything before the last
// '/' ("/" for a file in the root). Nothing when there is no '/'.
std::optional<std::string> destinationFolder(std::string_view destination);

}  // namespace pdfworker
