#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

TEST(TextFileTest, TextModeDropsCarriageReturnsBeforeLineFeedsAndEndsAt0x1A) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb\r", "a\rb\r"},  // a lone CR stays
      {"a\r\r\n", "a\r\n"},
      {"key=1\x1a"
       "ignored=2\n",
       "key=1"},
      {std::string("nul\0kept", 8), std::string("nul\0kept", 8)},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(applyTextMode(c.bytes), c.text);
}

TEST(TextFileTest, ReadsLinesAndReportsTheEndOnlyAfterAFailedRead) {
  TextInput input("one\r\ntwo\nlast");
  EXPECT_EQ(input.readLine(), "one");
  EXPECT_EQ(input.readLine(), "two");
  EXPECT_FALSE(input.atEnd());
  EXPECT_EQ(input.readLine(), "last");
  EXPECT_TRUE(input.atEnd());
  EXPECT_EQ(input.get(), -1);

  TextInput ended("x\n");
  EXPECT_EQ(ended.readLine(), "x");
  EXPECT_FALSE(ended.atEnd());
  EXPECT_EQ(ended.readLine(), "");
  EXPECT_TRUE(ended.atEnd());

  TextInput high("\xe9");
  EXPECT_EQ(high.get(), 0xE9);
}

TEST(TextFileTest, OpensFilesAndReportsWhatFails) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "text_file";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "out.txt").string();
  std::filesystem::remove(path);

  int error = 0;
  for (const char* line : {"a=1\n", "b=2\n"}) {
    auto output = TextOutput::open(path, "at", &error);
    ASSERT_TRUE(output) << error;
    EXPECT_TRUE(output->write(line));
    EXPECT_TRUE(output->close());
  }
  auto input = TextInput::open(path);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->readLine(), "a=1");
  EXPECT_EQ(input->readLine(), "b=2");

  ReadFailure failure;
  EXPECT_FALSE(TextInput::open((folder / "missing").string(), &failure));
  EXPECT_EQ(failure.systemError, ENOENT);
  EXPECT_FALSE(TextInput::open(folder.string(), &failure));  // a folder cannot be read
  EXPECT_EQ(failure.reason, ReadFailure::Reason::kNotRegularFile);
  EXPECT_FALSE(TextOutput::open((folder / "no" / "such.txt").string(), "at", &error));
}

}  // namespace
}  // namespace platform
