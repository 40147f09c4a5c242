#include "jni/folderpick/dialog_runner.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace folderpick {
namespace {

int openDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

// A stand-in for the dialog helper that answers with its title (so the test
// sees exactly what the helper received) and the exit code it is told.
class DialogRunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(mkdtemp(dir_), nullptr);
    helper_ = std::string(dir_) + "/helper";
    std::ofstream(helper_) << "#!/bin/sh\n"
                              "[ \"$1\" = -- ] || exit 64\n"
                              "printf '%s' \"$2\" >&3\n"
                              "exit ${HELPER_EXIT:-0}\n";
    chmod(helper_.c_str(), 0755);
  }
  void TearDown() override {
    unlink(helper_.c_str());
    rmdir(dir_);
    unsetenv("HELPER_EXIT");
  }

  char dir_[32] = "/tmp/dialog_runnerXXXXXX";
  std::string helper_;
};

TEST_F(DialogRunnerTest, ReturnsTheAnswerOnlyWhenTheHelperReportsAChoice) {
  struct Case {
    const char* exitCode;
    const char* title;
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {"0", "/home/user/d\xC3\xA9j\xC3\xA0 vu", "/home/user/d\xC3\xA9j\xC3\xA0 vu"},
      {"0", "--display=:99", "--display=:99"},  // passed as data, never as an option
      {"0", "", std::nullopt},                  // chosen, but nothing written
      {"1", "/cancelled", std::nullopt},
      {"2", "/no/display", std::nullopt},
  };
  for (const Case& c : cases) {
    setenv("HELPER_EXIT", c.exitCode, 1);
    EXPECT_EQ(runFolderDialog(helper_, c.title), c.answer) << c.exitCode << " " << c.title;
  }
}

TEST_F(DialogRunnerTest, MissingHelperGivesNothingAndNoDescriptorStaysOpen) {
  const int before = openDescriptors();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runFolderDialog(std::string(dir_) + "/missing", "t"), std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "folderpick64: the folder dialog cannot start: " + std::string(dir_) +
                "/missing: No such file or directory\n");
  EXPECT_EQ(runFolderDialog(helper_, "/x"), "/x");
  EXPECT_EQ(openDescriptors(), before);
}

// The loader ends a program whose libraries are missing with 127: a server
// without GTK learns why the dialog never shows.
TEST_F(DialogRunnerTest, HelperWithoutItsLibrariesIsReported) {
  setenv("HELPER_EXIT", "127", 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runFolderDialog(helper_, "/x"), std::nullopt);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("could not load its libraries; it needs GTK 3 (Debian package libgtk-3-0)"),
            std::string::npos)
      << said;
}

}  // namespace
}  // namespace folderpick
