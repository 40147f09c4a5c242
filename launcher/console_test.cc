/*
 * Checks the verbosity words, the exact bytes of warnings and error lines, and that the set-up
 * prints nothing and creates no file. Output is captured around the calls, so each expectation
 * covers the complete text written in between.
 */
#include "launcher/console.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "launcher/launch_properties_file.h"
#include "launcher/message_table.h"
#include "launcher/properties_table.h"
#include "platform/strings.h"

namespace launcher {
namespace {

TEST(ConsoleTest, SelectsVerbosity) {
  struct Case {
    const wchar_t* value;
    bool verbose;
    const wchar_t* detail;
    bool invalid;
  };
  // Rows with mixed case show that detail comes back lower-cased, and the row with a leading blank
  // shows that the value is not trimmed.
  const Case cases[] = {
      {L"", false, L"", false},    {L"normal", true, L"", false},
      {L"ALL", true, L"", false},  {L"Class", true, L"class", false},
      {L"GC", true, L"gc", false}, {L"none", false, L"", false},
      {L"yes", false, L"", true},  {L" gc", false, L"", true},
  };
  for (const Case& c : cases) {
    const Verbosity verbosity = parseVerbosity(c.value);
    EXPECT_EQ(verbosity.verbose, c.verbose) << c.value;
    EXPECT_EQ(verbosity.detail, c.detail) << c.value;
    EXPECT_EQ(verbosity.invalid, c.invalid) << c.value;
  }
}

TEST(ConsoleTest, InvalidVerbosityIsReportedOnStandardError) {
  ::testing::internal::CaptureStderr();
  const Verbosity verbosity = selectVerbosity(L"YES");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "invalid verbosity selection 'yes', disabling verbosity.\n");
  EXPECT_FALSE(verbosity.verbose);
  ::testing::internal::CaptureStderr();
  // A known word must stay silent, so the second capture is expected to be empty.
  selectVerbosity(L"gc");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(ConsoleTest, ErrorLineIsPrefixedAndWhole) {
  // Passing a table in fixes the caption expected below, whatever MessageTable::instance() holds.
  MessageTable english(1033);
  // The long text would reveal a line that is cut off at a fixed length. In the same line the
  // accented letter must arrive as the two UTF-8 bytes c3 a9.
  const std::wstring longText(600, L'x');
  ::testing::internal::CaptureStderr();
  Console::instance().errorLine(L"unable to locate executable", english);
  Console::instance().errorLine(L"caf\u00e9 " + longText, english);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Quickmast Error: unable to locate executable\nQuickmast Error: caf\xc3\xa9 " +
                std::string(600, 'x') + "\n");
}

TEST(ConsoleTest, SetUpKeepsTheStreamsAndWritesNoRedirectionLines) {
  // Standard output is not a terminal under the test runner: no title escape.
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "console_setup";
  // A ruk1.tmp left by an earlier run would make the final existence check fail, so the folder
  // starts out empty.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "ruk1.tmp";
  // The existence check below also relies on this constructor not creating the file.
  LaunchPropertiesFile launchProperties(FilePath(platform::toWide(file.string())));
  ::testing::internal::CaptureStdout();
  Console::instance().setUp(PropertiesTable(), launchProperties);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // The Ctrl key is never reported down, so nothing was appended.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(Console::instance().stdOutput(), 1);
}

}  // namespace
}  // namespace launcher
