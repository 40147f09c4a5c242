#include "launcher/launcher_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "launcher/launcher_errors.h"
#include "launcher/path_list.h"
#include "launcher/temp_folder_for_test.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

class LauncherFilesTest : public ::testing::Test {
 protected:
  // Creates the files (and their folders) under the root; returns the root.
  std::wstring make(std::initializer_list<const char*> files) {
    for (const char* file : files) folder_.file(file);
    return folder_.path();
  }

  TempFolderForTest folder_;
  const fs::path root_ = fs::path(folder_.path());
};

TEST_F(LauncherFilesTest, FindsThePropertiesFileBesideTheExecutable) {
  struct Case {
    std::initializer_list<const char*> files;
    const char* executable;
    const wchar_t* expected;  // under the root; empty: none
  };
  const Case cases[] = {
      {{"bin/app.exe", "bin/app.ruk"}, "bin/app.exe", L"/bin/app.ruk"},
      {{"bin/App.EXE", "bin/App.ruk"}, "bin/App.EXE", L"/bin/App.ruk"},
      {{"bin/app.exe", "bin/app.exe.ruk"}, "bin/app.exe", L"/bin/app.exe.ruk"},
      {{"bin/app.bin", "bin/app.bin.ruk", "bin/app.ruk"}, "bin/app.bin", L"/bin/app.bin.ruk"},
      {{"bin/hello", "bin/hello.ruk"}, "bin/hello", L"/bin/hello.ruk"},
      // Neither beside it: the base name in the current directory.
      {{"bin/app.bin", "cwd/app.ruk"}, "bin/app.bin", L"/cwd/app.ruk"},
      {{"bin/hello", "cwd/hello.ruk"}, "bin/hello", L"/cwd/hello.ruk"},
      {{"bin/hello"}, "bin/hello", L""},
  };
  for (const Case& c : cases) {
    const std::wstring root = make(c.files);
    fs::create_directories(root_ / "cwd");
    const std::optional<FilePath> found =
        locatePropertiesFile(FilePath(root + L"/" + fs::path(c.executable).wstring()), root + L"/cwd");
    if (*c.expected) {
      ASSERT_TRUE(found) << c.executable;
      EXPECT_EQ(found->path(), root + c.expected) << c.executable;
    } else {
      EXPECT_FALSE(found) << c.executable;
    }
    fs::remove_all(root_ / "bin");
    fs::remove_all(root_ / "cwd");
  }
}

// /usr/local/bin/hello -> /opt/hello/hello: the properties file beside the
// link first, then beside the real program, then in the current directory.
TEST_F(LauncherFilesTest, FindsThePropertiesFileBesideWhatALinkLeadsTo) {
  struct Case {
    std::initializer_list<const char*> files;
    const wchar_t* expected;  // under the root; empty: none
  };
  const Case cases[] = {
      {{"opt/hello.ruk"}, L"/opt/hello.ruk"},
      {{"opt/hello.ruk", "links/hello.ruk"}, L"/links/hello.ruk"},
      {{"opt/hello.ruk", "cwd/hello.ruk"}, L"/opt/hello.ruk"},
      {{"cwd/hello.ruk"}, L"/cwd/hello.ruk"},
      {{}, L""},
  };
  for (const Case& c : cases) {
    const std::wstring root = make({"opt/hello"});
    make(c.files);
    fs::create_directories(root_ / "links");
    fs::create_directories(root_ / "cwd");
    fs::create_symlink(root_ / "opt" / "hello", root_ / "links" / "hello");
    const std::optional<FilePath> found = locatePropertiesFile(FilePath(root + L"/links/hello"), root + L"/cwd");
    EXPECT_EQ(found ? found->path() : L"", *c.expected ? root + c.expected : L"") << c.expected;
    for (const char* folder : {"opt", "links", "cwd"}) fs::remove_all(root_ / folder);
  }
}

TEST_F(LauncherFilesTest, LocatesTheExecutableByItsPathOrOnTheSearchPath) {
  const std::wstring root = make({"a/other", "b/hello", "c/hello"});
  fs::create_directories(root_ / "folder" / "hello");
  const Path searchPath(root + L"/a:" + root + L"/folder:" + root + L"/b:" + root + L"/c");

  EXPECT_EQ(locateExecutable(root + L"/c/hello", searchPath).path(), root + L"/c/hello");
  // The first search folder holding a file of that name; a folder does not count.
  EXPECT_EQ(locateExecutable(L"hello", searchPath).path(), root + L"/b/hello");

  // A bare name is never taken from the current directory, only from the
  // search path, as the shell that started it did.
  const fs::path saved = fs::current_path();
  fs::current_path(root_ / "c");
  EXPECT_EQ(locateExecutable(L"hello", searchPath).path(), root + L"/b/hello");
  EXPECT_THROW(locateExecutable(L"hello", Path(root + L"/a")), TerminalError);
  EXPECT_EQ(locateExecutable(L"./hello", Path()).path(), L"./hello");
  fs::current_path(saved);

  for (const wchar_t* missing : {L"nothing", L""}) {
    try {
      locateExecutable(missing, searchPath);
      ADD_FAILURE() << "found " << missing;
    } catch (const TerminalError& error) {
      EXPECT_EQ(error.message(), L"unable to locate executable");
    }
  }
}

}  // namespace
}  // namespace launcher
