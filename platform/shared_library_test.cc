#include "platform/shared_library.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SharedLibraryTest, BindsAnExportedFunctionAndRefusesMissingOnes) {
  SharedLibrary library;
  ASSERT_TRUE(library.open("libc.so.6")) << library.error();
  int (*absolute)(int) = nullptr;
  ASSERT_TRUE(library.bind("abs", absolute));
  EXPECT_EQ(absolute(-4), 4);

  void (*missing)() = nullptr;
  EXPECT_FALSE(library.bind("no_such_function_here", missing));
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(library.error().find("no_such_function_here"), std::string::npos);
}

TEST(SharedLibraryTest, MissingLibraryIsReported) {
  SharedLibrary library;
  EXPECT_FALSE(library.open("libno-such-library.so.9"));
  EXPECT_NE(library.error().find("libno-such-library.so.9"), std::string::npos);
  void (*function)() = nullptr;
  EXPECT_FALSE(library.bind("abs", function));
}

}  // namespace
}  // namespace platform
