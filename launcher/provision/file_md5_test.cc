#include "launcher/provision/file_md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "launcher/temp_folder_for_test.h"
#include "platform/strings.h"

namespace launcher {
namespace {

// What computeFileMd5 prints, and what it returns.
struct Md5Run {
  std::optional<std::string> digest;
  std::string printed;
};

Md5Run md5Of(const std::string& path) {
  std::FILE* out = std::tmpfile();
  Md5Run run{computeFileMd5(path, out), ""};
  std::rewind(out);
  char buffer[512];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) run.printed.append(buffer, n);
  std::fclose(out);
  return run;
}

TEST(FileMd5Test, DigestsOfKnownContentsAndASingleLineBreak) {
  struct Case {
    std::string content;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      // Longer than one read, so the pieces are joined in order.
      {std::string(200000, 'a'), "561b1994f6baacd6e5eaf4baaa12849f"},
  };
  TempFolderForTest folder;
  for (const Case& c : cases) {
    const std::string path = platform::toUtf8(folder.file("f", c.content));
    const Md5Run run = md5Of(path);
    EXPECT_EQ(run.digest, c.digest);
    EXPECT_EQ(run.printed, "\n");
  }
}

TEST(FileMd5Test, MissingFilePrintsItsPathAndErrno) {
  TempFolderForTest folder;
  const std::string path = platform::toUtf8(folder.path("missing.vm"));
  const Md5Run run = md5Of(path);
  EXPECT_FALSE(run.digest);
  EXPECT_EQ(run.printed, "Error opening file " + path + "\nError: 2\n");
}

TEST(FileMd5Test, AFolderCannotBeRead) {
  TempFolderForTest folder;
  const Md5Run run = md5Of(platform::toUtf8(folder.path()));
  EXPECT_FALSE(run.digest);
  EXPECT_EQ(run.printed, "ReadFile failed: 21\n");  // EISDIR
}

TEST(FileMd5Test, HexDigitsHighNibbleFirst) {
  const unsigned char bytes[] = {0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(hexDigits(bytes, sizeof bytes), "000fa5ff");
}

}  // namespace
}  // namespace launcher
