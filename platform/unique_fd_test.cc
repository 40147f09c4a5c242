/*
 * Checks that a UniqueFd closes its descriptor at destruction, on reset and on move assignment,
 * and that a move leaves the source empty. The tests keep the raw number aside and ask the system
 * about it after the owner has changed.
 */
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace platform {
namespace {

// F_GETFD just reads the descriptor's flags, so asking changes nothing.
bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Both ends of a new pipe, each in its own owner.
struct Pipe {
  Pipe() {
    int ends[2];
    if (pipe(ends) == 0) read.reset(ends[0]), write.reset(ends[1]);
  }
  UniqueFd read;
  UniqueFd write;
};

TEST(UniqueFdTest, ClosesWhenItGoesAway) {
  int fd = -1;
  {
    Pipe p;
    ASSERT_TRUE(p.read.valid());
    fd = p.read.get();
    EXPECT_TRUE(isOpen(fd));
  }
  EXPECT_FALSE(isOpen(fd));
  EXPECT_FALSE(UniqueFd().valid());
}

TEST(UniqueFdTest, ResetClosesTheOldDescriptorAndHoldsTheNew) {
  Pipe p;
  const int first = p.read.get();
  const int second = p.write.get();
  p.write.reset();
  EXPECT_FALSE(isOpen(second));
  EXPECT_FALSE(p.write.valid());
  // dup runs while the old descriptor is still open, so the copy gets another number.
  p.read.reset(dup(first));
  EXPECT_FALSE(isOpen(first));
  EXPECT_TRUE(isOpen(p.read.get()));
}

TEST(UniqueFdTest, MovingHandsOverOwnership) {
  Pipe p;
  const int fd = p.read.get();
  UniqueFd moved(std::move(p.read));
  EXPECT_EQ(moved.get(), fd);
  EXPECT_FALSE(p.read.valid());
  UniqueFd target;
  target = std::move(moved);
  EXPECT_EQ(target.get(), fd);
  EXPECT_TRUE(isOpen(fd));
  target = std::move(p.write);  // closes what it held
  EXPECT_FALSE(isOpen(fd));
}

}  // namespace
}  // namespace platform
