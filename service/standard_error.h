// The library's own messages on standard error, for when the logger cannot
// carry them.
#pragma once

#include <string>

namespace VarnoServer {

// Writes the text to standard error in one call, so that lines from several
// threads do not interleave.
void writeStderr(const std::string& text);

}  // namespace VarnoServer
