// Wide text at the edges of the library: standard error and the ORB's strings.
#pragma once

#include <string>

namespace VarnoServer {

// UTF-8 form of a wide string; null gives "".
std::string toUtf8(const wchar_t* text);

// Writes the text to standard error in one call, so that lines from several
// threads do not interleave.
void writeStderr(const std::string& text);

}  // namespace VarnoServer
