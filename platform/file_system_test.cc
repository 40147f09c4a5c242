/*
 * Checks lexical path joining, file attributes and the current directory. The first test works on
 * text alone; the others touch the real file system and the state of the process.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace platform {
namespace {

TEST(FullPathNameTest, JoinsAndRemovesDotStepsLexically) {
  struct Case {
    const char* path;
    const char* base;
    const char* full;
  };
  // With "../../../../x" the first two steps remove app and opt, and the other two find nothing
  // left to remove, so the result is /x.
  const Case cases[] = {
      {"lib/a.jar", "/opt/app", "/opt/app/lib/a.jar"},
      {"lib\\a.jar", "/opt/app", "/opt/app/lib/a.jar"},
      {".\\lib\\..\\b.jar", "/opt/app", "/opt/app/b.jar"},
      {"../../../../x", "/opt/app", "/x"},
      {"work/", "/opt/app", "/opt/app/work/"},
      {".", "/opt/app", "/opt/app"},
      {"a//b", "/", "/a/b"},
      {"/abs/./x/../y", "/opt", "/abs/y"},
      {"..", "/", "/"},
      {"my file \xc3\xa9.jar", "/t", "/t/my file \xc3\xa9.jar"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fullPathName(c.path, c.base), c.full) << c.path << " in " << c.base;
  EXPECT_EQ(fullPathName(L"lib\\\u00e9.jar", L"/opt"), L"/opt/lib/\u00e9.jar");
}

TEST(FileSystemTest, AttributesTellFilesFromFoldersAndMissingPaths) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "fs_attributes";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "five").string();
  // Mode "wb" empties a file left by an earlier run, so the size is five each time.
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("12345", f);
  // Closing writes out the buffered bytes; before that the size on disk could still be zero.
  std::fclose(f);

  // The trailing underscore keeps the variable from hiding the function, which is called again
  // below.
  const auto fileAttributes_ = fileAttributes(file);
  ASSERT_TRUE(fileAttributes_);
  EXPECT_FALSE(fileAttributes_->directory);
  EXPECT_TRUE(fileAttributes_->regular);
  EXPECT_EQ(fileAttributes_->size, 5u);
  const auto folderAttributes = fileAttributes(folder.string());
  ASSERT_TRUE(folderAttributes);
  EXPECT_TRUE(folderAttributes->directory);
  EXPECT_FALSE(folderAttributes->regular);
  EXPECT_FALSE(fileAttributes("/dev/null")->regular);
  EXPECT_FALSE(fileAttributes((folder / "missing").string()));
  EXPECT_FALSE(fileAttributes(""));
}

TEST(FileSystemTest, ChangesAndReportsTheCurrentDirectory) {
  // The current directory belongs to the whole process, so it is remembered here and restored at
  // the end. The checks in between are EXPECTs, which let the test go on to that last step when
  // they fail.
  const std::string before = currentDirectory();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(changeDirectory("/"), 0);
  EXPECT_EQ(currentDirectory(), "/");
  EXPECT_EQ(fullPathName("x"), "/x");
  EXPECT_NE(changeDirectory("/no/such/folder"), 0);
  EXPECT_EQ(changeDirectory(before), 0);
}

}  // namespace
}  // namespace platform
