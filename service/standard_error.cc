/*
 * Writes a message to standard error and flushes it at once.
 */
#include "service/standard_error.h"

#include <cstdio>

namespace VarnoServer {

void writeStderr(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace VarnoServer
