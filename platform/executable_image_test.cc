/*
 * Checks the 64-bit test on images built in memory, then on real paths.
 */
#include "platform/executable_image.h"

#include <gtest/gtest.h>

#include "platform/pe_fixture.h"

namespace platform {
namespace {

TEST(ExecutableImageTest, TellsSixtyFourBitImages) {
  struct Case {
    std::string head;
    bool is64;
    const char* what;
  };
  // The ARM64 case has the right header kind but the wrong machine, and the one after it the
  // reverse, so neither field is enough alone.
  const Case cases[] = {
      {testing::peImage("", true, 0x8664), true, "PE32+ AMD64"},
      {testing::peImage("", false, 0x14c), false, "PE32 i386"},
      {testing::peImage("", true, 0xAA64), false, "PE32+ ARM64"},
      {testing::peImage("", false, 0x8664), false, "PE32 header with AMD64 machine"},
      {std::string("\x7f"
                   "ELF\x02\x01\x01",
                   7),
       true, "ELF64"},
      {std::string("\x7f"
                   "ELF\x01\x01\x01",
                   7),
       false, "ELF32"},
      {"\x7f"
       "ELF",
       false, "ELF cut short"},
      {"MZ", false, "DOS header only"},
      {"#!/bin/sh\n", false, "script"},
  };
  for (const Case& c : cases) EXPECT_EQ(is64BitImage(c.head), c.is64) << c.what;
}

TEST(ExecutableImageTest, ReadsTheHeadOfAFile) {
  // This is the running test program, so the expectation holds when the tests are built as a
  // 64-bit ELF binary.
  EXPECT_TRUE(is64BitImageFile("/proc/self/exe"));
  EXPECT_FALSE(is64BitImageFile("/no/such/file"));
  // It can be opened, but it is a device and not a regular file.
  EXPECT_FALSE(is64BitImageFile("/dev/zero"));
}

}  // namespace
}  // namespace platform
