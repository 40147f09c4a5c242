#include "launcher/file_path.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "launcher/launcher_errors.h"
#include "launcher/temp_folder_for_test.h"
#include "platform/file_system.h"

namespace launcher {
namespace {

TEST(FilePathTest, NormalisesSeparators) {
  struct Case {
    const wchar_t* text;
    const wchar_t* path;
  };
  const Case cases[] = {
      {L"C:\\\\dir/file", L"C:/dir/file"},
      {L"\\\\server\\\\share", L"//server/share"},  // the leading pair stays
      {L"a\\\\\\\\b", L"a/b"},
      {L"a//b///c", L"a/b/c"},
      {L"/opt/app/", L"/opt/app/"},
      {L"\\", L"/"},
      {L"", L""},
      {L"dir\\my file \u00e9.jar", L"dir/my file \u00e9.jar"},
  };
  for (const Case& c : cases) EXPECT_EQ(FilePath(c.text).path(), c.path) << c.text;
  FilePath path;
  path.setPath(L"x\\\\y");
  EXPECT_EQ(path.path(), L"x/y");
}

TEST(FilePathTest, SplitsNameParentAndExtension) {
  struct Case {
    const wchar_t* path;
    bool hasExtension;
    const wchar_t* extension;
    const wchar_t* lowerName;
    const wchar_t* parent;
  };
  const Case cases[] = {
      {L"C:\\Program Files\\App.EXE", true, L"exe", L"app.exe", L"C:/Program Files"},
      {L"app", false, L"", L"app", L"."},
      {L".hidden", false, L"", L".hidden", L"."},
      {L"dir/.ruk", true, L"ruk", L".ruk", L"dir"},
      {L"dir.d/app", false, L"", L"app", L"dir.d"},
      {L"/app.bin", true, L"bin", L"app.bin", L"/"},  // a file in the root folder
      {L"/opt", false, L"", L"opt", L"/"},
      {L"archive.tar.GZ", true, L"gz", L"archive.tar.gz", L"."},
  };
  for (const Case& c : cases) {
    const FilePath path(c.path);
    EXPECT_EQ(path.hasExtension(), c.hasExtension) << c.path;
    EXPECT_EQ(path.extension(), c.extension) << c.path;
    EXPECT_EQ(path.name(true), c.lowerName) << c.path;
    EXPECT_EQ(path.parent(L"."), c.parent) << c.path;
  }
  EXPECT_EQ(FilePath(L"C:\\x\\App.EXE").name(), L"App.EXE");
  EXPECT_EQ(FilePath(L"app.exe").parentFile().path(), L".");
}

TEST(FilePathTest, AbsoluteMeansBeginningWithTheSeparator) {
  EXPECT_TRUE(FilePath(L"/opt/x").isAbsolute());
  EXPECT_TRUE(FilePath(L"\\opt\\x").isAbsolute());
  EXPECT_FALSE(FilePath(L"lib/a.jar").isAbsolute());
  EXPECT_FALSE(FilePath(L"").isAbsolute());
}

TEST(FilePathTest, FullPathJoinsTheCurrentDirectoryUnlessTheTextBeginsWithSlash) {
  const std::wstring cwd = platform::fullPathName(L".");
  EXPECT_EQ(FilePath::fullPath(L"/a/../b", true), L"/a/../b");  // returned unchanged
  EXPECT_EQ(FilePath::fullPath(L"lib\\a.jar", false), cwd + L"/lib/a.jar");
  EXPECT_EQ(FilePath::fullPath(L"./x/../y", true), cwd + L"/y");
  EXPECT_EQ(FilePath::fullPath(L"", false), L"");
}

// Each case has a folder of its own: the cases may run at the same time.
class FilePathFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.file("five.txt", "ab\r\nc"); }
  FilePath in(const char* name) const { return FilePath(folder_.path(name)); }
  TempFolderForTest folder_;
};

TEST_F(FilePathFilesTest, AsksTheSystemAboutFilesAndFolders) {
  EXPECT_TRUE(in("five.txt").exists());
  EXPECT_FALSE(in("five.txt").isDirectory());
  EXPECT_TRUE(in("five.txt").isFile());
  EXPECT_EQ(in("five.txt").size(), 5u);
  EXPECT_TRUE(in("").exists());
  EXPECT_TRUE(in("").isDirectory());
  EXPECT_FALSE(in("").isFile());
  EXPECT_FALSE(FilePath(L"/dev/null").isFile());
  EXPECT_EQ(in("").size(), 0u);
  EXPECT_FALSE(in("missing").exists());
  EXPECT_FALSE(in("missing").isDirectory());
  EXPECT_EQ(in("missing").size(), 0u);
}

TEST_F(FilePathFilesTest, OpensTextStreamsAndReportsFailures) {
  auto input = in("five.txt").openForRead();
  EXPECT_EQ(input->readLine(), "ab");
  EXPECT_EQ(input->readLine(), "c");

  auto output = in("new.txt").openForAppend("at");
  EXPECT_TRUE(output->write("x=1\n"));
  EXPECT_TRUE(output->close());
  EXPECT_EQ(in("new.txt").size(), 4u);

  try {
    in("missing").openForRead();
    FAIL() << "no exception";
  } catch (const FileException& e) {
    EXPECT_EQ(e.message(), L"windows could not open the file specified");
    EXPECT_EQ(e.path(), in("missing").path());
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
  }
  EXPECT_THROW(in("no/such.txt").openForAppend("at"), FileException);
}

// A FIFO would block the reader for ever, a device fill its memory: neither is
// read, and the message says why.
TEST_F(FilePathFilesTest, ReadsOnlyRegularFiles) {
  ASSERT_EQ(::mkfifo(in("fifo").hostPath().c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", in("zero").hostPath());
  for (const char* name : {"fifo", "zero", ""}) {
    try {
      in(name).openForRead(L"could not open file for read");
      FAIL() << name << ": no exception";
    } catch (const FileException& e) {
      EXPECT_EQ(e.message(), L"could not open file for read (not a regular file)") << name;
    }
  }
}

}  // namespace
}  // namespace launcher
