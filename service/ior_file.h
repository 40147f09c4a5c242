// Reading the file that holds the manager's object reference (-IORFile).
#pragma once

#include <string>

namespace VarnoServer {

struct IorFileText {
  enum Status {
    kRead,            // text holds the file's first bytes
    kCannotOpen,      // missing, or not readable
    kNotRegularFile,  // a FIFO, device or folder: never read, as it may never end
  };
  Status status = kCannotOpen;
  std::string text;
};

// At most the first `limit` bytes of the file at `path`. Only a regular file
// (or a link to one) is read, so that a FIFO or a device cannot hold up the
// service's start.
IorFileText readIorFile(const std::string& path, size_t limit);

}  // namespace VarnoServer
