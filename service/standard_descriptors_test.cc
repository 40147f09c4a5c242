#include "service/standard_descriptors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace VarnoServer {
namespace {

std::string target(int fd) {
  char buffer[256];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "(closed)";
}

// Closes the given descriptors, then opens them again as the library does and
// ends with 0 when those came back on /dev/null (standard input then reads end
// of file) while the others stayed as they were.
[[noreturn]] void closeAndReopen(const std::vector<int>& closed) {
  const std::string before[] = {target(0), target(1), target(2)};
  for (int fd : closed) close(fd);
  openStandardDescriptors();
  for (int fd = 0; fd <= 2; ++fd) {
    const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
    if (target(fd) != (wasClosed ? "/dev/null" : before[fd])) std::_Exit(10 + fd);
  }
  char c;
  if (closed[0] == 0 && read(0, &c, 1) != 0) std::_Exit(20);
  std::_Exit(0);
}

TEST(StandardDescriptorsTest, ClosedOnesAreOpenedOnDevNull) {
  const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases)
    EXPECT_EXIT(closeAndReopen(closed), ::testing::ExitedWithCode(0), "")
        << "first closed descriptor " << closed[0] << ", " << closed.size() << " closed";
}

}  // namespace
}  // namespace VarnoServer
