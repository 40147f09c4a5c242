#include "platform/regular_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

fs::path freshFolder(const char* name) {
  const fs::path folder = fs::path(::testing::TempDir()) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(RegularFileTest, ReadsRegularFilesWithinTheBound) {
  const fs::path folder = freshFolder("regular_file_read");
  writeFile(folder / "ten", "0123456789");
  writeFile(folder / "empty", "");
  fs::create_symlink(folder / "ten", folder / "link");

  struct Case {
    const char* name;
    std::uint64_t limit;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"ten", 10, "0123456789"},   // exactly at the bound
      {"ten", 1000, "0123456789"},
      {"ten", 9, std::nullopt},     // one byte over
      {"empty", 0, ""},
      {"link", 10, "0123456789"},  // links are followed
  };
  for (const Case& c : cases) EXPECT_EQ(readRegularFile((folder / c.name).string(), c.limit), c.bytes) << c.name;

  ReadFailure failure;
  EXPECT_FALSE(readRegularFile((folder / "ten").string(), 9, &failure));
  EXPECT_EQ(failure.describe(), "larger than 9 bytes");
  EXPECT_EQ(readRegularFileHead((folder / "ten").string(), 4), "0123");
  EXPECT_EQ(readRegularFileHead((folder / "ten").string(), 64), "0123456789");
}

// None of these may block or be read from: a FIFO without a writer, endless
// devices, directly or through a link, and a folder.
TEST(RegularFileTest, RefusesWhatIsNotARegularFile) {
  const fs::path folder = freshFolder("regular_file_refuse");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "zero-link");
  fs::create_symlink(folder / "fifo", folder / "fifo-link");
  for (const fs::path& path : {folder / "fifo", folder / "fifo-link", fs::path("/dev/zero"),
                               folder / "zero-link", fs::path("/dev/urandom"), folder}) {
    ReadFailure failure;
    EXPECT_FALSE(readRegularFile(path.string(), 1u << 20, &failure)) << path;
    EXPECT_EQ(failure.describe(), "not a regular file") << path;
    EXPECT_FALSE(readRegularFileHead(path.string(), 2)) << path;
  }

  ReadFailure missing;
  EXPECT_FALSE(readRegularFile((folder / "missing").string(), 10, &missing));
  EXPECT_EQ(missing.reason, ReadFailure::Reason::kSystem);
  EXPECT_EQ(missing.systemError, ENOENT);
}

}  // namespace
}  // namespace platform
