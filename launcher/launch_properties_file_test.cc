/*
 * Checks the text that goes into the launch properties file and the life of the file itself. The
 * first three tests only compare strings from the escaping and line-building functions. The last
 * two work on disk below the test temporary folder: one appends to a file at a chosen path, the
 * other points TMPDIR at a folder and then uses the process-wide instance. That instance creates
 * its file on first use, so TMPDIR has to be set before it.
 */
#include "launcher/launch_properties_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "launcher/environment.h"
#include "launcher/launcher_errors.h"
#include "platform/strings.h"

namespace launcher {
namespace {

// A file that cannot be opened yields an empty string, so a missing file shows up as a failed
// comparison.
std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LaunchPropertiesFileTest, EscapesBackslashesAndNonAsciiCharacters) {
  struct Case {
    const wchar_t* text;
    const wchar_t* escaped;
  };
  // U+1F600 needs two surrogates: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D give d83d
  // and lower ten bits 0x200 give de00. U+007F and U+0080 stand on either side of the limit for
  // escaping.
  const Case cases[] = {
      {L"C:\\x", L"C:\\\\x"},   {L"caf\u00e9", L"caf\\u00e9"},
      {L"\u20ac", L"\\u20ac"},  {L"\U0001F600", L"\\ud83d\\ude00"},
      {L"a=b:c#d", L"a=b:c#d"}, {L"\x7f", L"\x7f"},
      {L"\x80", L"\\u0080"},    {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeLaunchProperty(c.text), c.escaped) << c.text;
}

TEST(LaunchPropertiesFileTest, WritesThreeLinesPerVariableInTableOrder) {
  // Foo is given first but comes out second, so the table order is not the order of this list.
  // %Foo% is expanded to C:\x before the backslash is doubled.
  const Environment environment({L"Foo=C:\\x", L"A\u00e9=%Foo%;\u00fc"});
  // The case of the name changes before it is escaped, so an escape keeps its
  // lower-case "\u" and stays readable for the Java side.
  EXPECT_EQ(environmentLines(environment),
            "ruk.nl.env.a\\u00e9=C:\\\\x;\\u00fc\n"
            "ruk.nl.env.A\\u00e9=C:\\\\x;\\u00fc\n"
            "ruk.nl.env.exact_case.A\\u00e9=C:\\\\x;\\u00fc\n"
            "ruk.nl.env.foo=C:\\\\x\n"
            "ruk.nl.env.FOO=C:\\\\x\n"
            "ruk.nl.env.exact_case.Foo=C:\\\\x\n");
}

TEST(LaunchPropertiesFileTest, CurrentVmLineEscapesThePath) {
  EXPECT_EQ(currentVmLine(L"/opt/j\u00e9/bin/java"), "ruk.nl.current.vm=/opt/j\\u00e9/bin/java\n");
}

TEST(LaunchPropertiesFileTest, AppendsLinesToTheFile) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "launch_properties";
  // Appending keeps what a file already holds, so a leftover from an earlier run would break the
  // exact comparison below.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  LaunchPropertiesFile file(FilePath(platform::toWide((folder / "ruk1.tmp").string())));
  file.appendConsoleRedirection();
  file.appendEnvironmentLines(Environment({L"X=1"}));
  file.appendCurrentVm(L"/j/bin/java");
  EXPECT_EQ(contentsOf(folder / "ruk1.tmp"),
            "ruk.control-key=true\nruk.stderr.redirect=console\nruk.stdout.redirect=console\n"
            "ruk.nl.env.x=1\nruk.nl.env.X=1\nruk.nl.env.exact_case.X=1\n"
            "ruk.nl.current.vm=/j/bin/java\n");

  // The folder "no" does not exist, so opening the file for appending cannot create it.
  LaunchPropertiesFile unwritable(FilePath(platform::toWide((folder / "no" / "such").string())));
  EXPECT_THROW(unwritable.appendCurrentVm(L"/j"), FileException);
}

TEST(LaunchPropertiesFileTest, ProcessFileIsCreatedOnceInTheTemporaryFolder) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "launch_properties_tmp";
  std::filesystem::create_directories(folder);
  ::setenv("TMPDIR", folder.c_str(), 1);
  const FilePath& path = LaunchPropertiesFile::instance().path();
  EXPECT_EQ(&path, &LaunchPropertiesFile::instance().path());
  // A copy of the path, which still names the file after remove(), whatever that does to the
  // member that path refers to.
  const std::filesystem::path created(path.hostPath());
  EXPECT_EQ(created.parent_path(), folder);
  EXPECT_EQ(created.filename().string().rfind("ruk", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_regular_file(created));
  EXPECT_EQ(std::filesystem::file_size(created), 0u);

  // Removed once its reader has ended; a later use would start a new file.
  LaunchPropertiesFile::instance().remove();
  EXPECT_FALSE(std::filesystem::exists(created));
  // With the file already gone, a second call must pass without an exception.
  LaunchPropertiesFile::instance().remove();
}

}  // namespace
}  // namespace launcher
