/*
 * Opens the file, checks its type on the open descriptor and reads until the limit, end of file or
 * an error.
 */
#include "service/ior_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.h"

namespace VarnoServer {

IorFileText readIorFile(const std::string& path, size_t limit) {
  IorFileText result;
  // Without O_NONBLOCK, opening a FIFO waits for a writer.
  platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return result;
  struct stat info {};
  // Testing the descriptor rather than the path means the file checked is the one read.
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status = IorFileText::kNotRegularFile;
    return result;
  }
  result.status = IorFileText::kRead;
  result.text.resize(limit);
  size_t filled = 0;
  while (filled < limit) {
    const ssize_t n = read(fd.get(), result.text.data() + filled, limit - filled);
    // A signal may interrupt a read; the same position is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    filled += static_cast<size_t>(n);
  }
  result.text.resize(filled);
  return result;
}

}  // namespace VarnoServer
