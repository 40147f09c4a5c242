#include "launcher/java_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "launcher/temp_folder_for_test.h"
#include "launcher/launcher_errors.h"
#include "launcher/message_table.h"
#include "platform/locale_language.h"
#include "platform/strings.h"

namespace launcher {
namespace {

TEST(JavaProcessTest, StartsWaitsAndReturnsTheExitCode) {
  TempFolderForTest temp;
  LaunchSettings settings;
  settings.workingDirectory = FilePath(temp.folder("a b"));
  platform::Process process =
      createJavaProcess(settings, LR"("/bin/sh" -c "pwd > out.txt; exit 3")", /*wait=*/true);
  ASSERT_TRUE(process.valid());
  EXPECT_EQ(process.exitCode(), 3);
  std::ifstream out(platform::toUtf8(temp.path("a b/out.txt")));
  std::string line;
  std::getline(out, line);
  EXPECT_EQ(line, platform::toUtf8(temp.path("a b")));
}

TEST(JavaProcessTest, WithoutWaitingTheCallerWaits) {
  platform::Process process = createJavaProcess(LaunchSettings{}, LR"("/bin/sh" -c "exit 5")", false);
  ASSERT_TRUE(process.valid());
  EXPECT_EQ(process.wait(), 5);
}

TEST(JavaProcessTest, FailureToStartReportsTheSystemError) {
  // The English message table, whatever the machine's locale.
  ::setenv("LANGUAGE", "en", 1);
  ::setenv("LC_ALL", "C", 1);
  TempFolderForTest temp;
  LaunchSettings settings;
  const std::wstring missing[] = {temp.path("missing/java") + L" -version", L"\"\" x"};
  for (const std::wstring& line : missing) {
    try {
      createJavaProcess(settings, line, true);
      ADD_FAILURE() << "started " << platform::toUtf8(line);
    } catch (const TerminalError& error) {
      if (MessageTable::instance().languageId() == platform::kLanguageEnglishUs) {
        EXPECT_EQ(error.message(), L"Windows error 2 occured while loading the Java VM");
      }
    }
  }
  settings.workingDirectory = FilePath(temp.path("no such folder"));
  EXPECT_THROW(createJavaProcess(settings, L"/bin/true", true), TerminalError);
}

}  // namespace
}  // namespace launcher
