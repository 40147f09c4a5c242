#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "platform/temp_file.h"

#include "platform/file_system.h"

namespace platform {

std::string temporaryFolder() {
  const char* folder = ::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? fullPathName(folder) : "/tmp";
}

std::string createTempFile(std::string_view prefix, int* error) {
  std::string folder = temporaryFolder();
  if (folder.back() != '/') folder += '/';
  std::string pattern = folder;
  pattern.append(prefix);
  pattern += "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    *error = errno;
    return {};
  }
  ::close(fd);
  return name.data();
}

}  // namespace platform
