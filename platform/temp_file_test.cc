#include "platform/temp_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace platform {
namespace {

class TempFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = ::getenv("TMPDIR");
    if (old) saved_ = old;
    folder_ = std::filesystem::path(::testing::TempDir()) / "temp_file";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("TMPDIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  std::optional<std::string> saved_;
  std::filesystem::path folder_;
};

TEST_F(TempFileTest, CreatesDistinctEmptyFilesWithThePrefix) {
  ::setenv("TMPDIR", folder_.c_str(), 1);
  int error = 0;
  const std::string first = createTempFile("ruk", &error);
  const std::string second = createTempFile("ruk", &error);
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(std::filesystem::path(first).parent_path(), folder_);
  EXPECT_EQ(std::filesystem::path(first).filename().string().rfind("ruk", 0), 0u);
  EXPECT_EQ(std::filesystem::file_size(first), 0u);
}

TEST_F(TempFileTest, RelativeFolderGivesAFullPath) {
  // A relative TMPDIR is taken from the current directory, and the path
  // returned still names the file once the directory has changed.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::create_directories(folder_ / "rel");
  std::filesystem::current_path(folder_);
  ::setenv("TMPDIR", "rel", 1);
  EXPECT_EQ(temporaryFolder(), (folder_ / "rel").string());
  int error = 0;
  const std::string created = createTempFile("ruk", &error);
  std::filesystem::current_path(before);
  ASSERT_FALSE(created.empty()) << error;
  EXPECT_EQ(std::filesystem::path(created).parent_path(), folder_ / "rel");
  EXPECT_TRUE(std::filesystem::exists(created));
}

TEST_F(TempFileTest, FallsBackToTmpAndReportsAFolderThatCannotHoldFiles) {
  ::setenv("TMPDIR", "", 1);
  EXPECT_EQ(temporaryFolder(), "/tmp");
  ::setenv("TMPDIR", (folder_ / "missing").c_str(), 1);
  int error = 0;
  EXPECT_EQ(createTempFile("ruk", &error), "");
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace platform
