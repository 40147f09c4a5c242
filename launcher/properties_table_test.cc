/*
 * Exercises properties parsing from raw bytes up to the converted launcher keys. Most tests send a
 * byte string through parse, which needs no file, and compare the whole table or single values.
 * Only the last test uses the disk, in a folder below the test's temporary folder. Environments
 * are built from explicit lists, so each case shows the variables it relies on.
 */
#include "launcher/properties_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "launcher/environment.h"
#include "launcher/launcher_errors.h"
#include "platform/strings.h"

namespace launcher {
namespace {

// The returned table holds strings of its own, so it may outlive both the bytes and the input.
PropertiesTable parse(std::string_view bytes) {
  platform::TextInput input(bytes);
  PropertiesTable table;
  table.read(input);
  return table;
}

using Table = PropertiesTable::Table;

TEST(PropertiesTableTest, ReadsKeysAndValues) {
  struct Case {
    const char* what;
    std::string bytes;
    Table table;
  };
  // Whole tables are compared, so an unexpected entry fails a case as well as a missing one. The
  // literal with 0x1A is split in two because a hexadecimal escape would otherwise run on into the
  // b that follows.
  const Case cases[] = {
      {"no final line break", "a=1\nlast=value", {{L"a", L"1"}, {L"last", L"value"}}},
      {"blanks around key and value", "key = value  \n", {{L"key", L"value"}}},
      {"comment only in the first column", "#c=1\n  #x=1\n", {{L"#x", L"1"}}},
      {"later line wins", "k=1\nk=2\n", {{L"k", L"2"}}},
      {"colon is no separator, lines without = are skipped", "a:b\nnothing\n\n   \n", {}},
      {"empty key and value", "=\nk=\n", {{L"", L""}, {L"k", L""}}},
      {"first = separates", "k=a=b\n", {{L"k", L"a=b"}}},
      {"CR LF and control characters trimmed",
       "\tk=v\r\n x=\x01y\x1f\r\n",
       {{L"k", L"v"}, {L"x", L"y"}}},
      {"0x1A ends the file",
       "a=1\x1a"
       "b=2\n",
       {{L"a", L"1"}}},
      {"bytes become characters of the same value", "k=caf\xe9\n", {{L"k", L"caf\u00e9"}}},
      {"a byte-order mark is part of the first key",
       "\xef\xbb\xbfk=v",
       {{L"\u00ef\u00bb\u00bfk", L"v"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.bytes).table(), c.table) << c.what;
}

TEST(PropertiesTableTest, JoinsContinuationLines) {
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring value;
  };
  // With lines "a", "b" and "c", the first two ending in a backslash, the first backslash becomes
  // a blank and the second is kept, which gives a, blank, b, backslash, c. For the doubled
  // backslash only the last one turns into the blank.
  const Case cases[] = {
      {"next line appended trimmed", "k=abc\\\n  def\nz=1\n", L"abc def"},
      {"at the end of the file", "k=abc\\", L"abc "},
      {"before the final line break", "k=abc\\\n", L"abc "},
      {"several lines keep inner backslashes", "k=a\\\nb\\\nc\n", L"a b\\c"},
      {"a blank line ends it", "k=a\\\n\nz=1\n", L"a "},
      {"a doubled backslash continues too", "k=x\\\\\ny\n", L"x\\ y"},
      {"the next line is taken whatever it holds", "k=a\\\n#not=comment\n", L"a #not=comment"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.bytes).get(L"k"), c.value) << c.what;
  // A line used up as a continuation must not be parsed a second time as an entry.
  EXPECT_FALSE(parse("k=a\\\n#not=comment\n").contains(L"#not"));
}

TEST(PropertiesTableTest, DecodesEscapes) {
  struct Case {
    const wchar_t* text;
    std::wstring decoded;
  };
  // Each backslash is doubled by the C++ literal, so four of them stand for two characters. An
  // escape takes at most four digits, which leaves the 5 of 12345 as plain text. Results with
  // U+0000 are built by count, because a string made from a literal would end at that character.
  const Case cases[] = {
      {L"C:\\dir\\file", L"C:\\dir\\file"},
      {L"\\u00e9", L"\u00e9"},
      {L"\\u00E9", L"\u00e9"},
      {L"\\u41", L"A"},
      {L"\\u12345",
       L"\u1234"
       L"5"},
      {L"\\u", std::wstring(1, L'\0')},
      {L"\\uxyz", std::wstring(1, L'\0') + L"xyz"},
      {L"\\\\", L"\\\\"},
      {L"\\:", L"\\:"},
      {L"end\\", L"end\\"},
      {L"\\\\u0041", L"\\\\u0041"},
      {L"\\ud83d\\ude00", L"\U0001F600"},  // a surrogate pair is one character
      {L"\\ud83d", std::wstring(1, static_cast<wchar_t>(0xD83D))},
  };
  for (const Case& c : cases) EXPECT_EQ(decodePropertyText(c.text), c.decoded) << c.text;
  // Keys are decoded like values: 006d is m, which makes the key "name", and 0041 is A.
  EXPECT_EQ(parse("na\\u006de=x\\u0041\n").get(L"name"), L"xA");
}

TEST(PropertiesTableTest, LookupsAreExactWithFallback) {
  const PropertiesTable table = parse("Key=v\n");
  EXPECT_EQ(table.get(L"Key"), L"v");
  // The stored key differs only in the case of its first letter, which is enough to miss.
  EXPECT_EQ(table.get(L"key", L"fallback"), L"fallback");
  EXPECT_EQ(table.get(L"key"), L"");
}

TEST(PropertiesTableTest, LauncherKeysHaveTheirDefaults) {
  // Nothing has been read, so the getters give their defaults. Of those tested here, only the
  // application name and the platform default to something other than zero, false or empty.
  const PropertiesTable empty;
  EXPECT_EQ(empty.applicationName(), L"Quickmast");
  EXPECT_EQ(empty.launcherPlatform(), 1);
  EXPECT_EQ(empty.maximumHeapSize(), 0);
  EXPECT_EQ(empty.microsoftVmMinVersion(), 0);
  EXPECT_FALSE(empty.verifyMode());
  EXPECT_FALSE(empty.consolePause());
  EXPECT_EQ(empty.mainClass(), L"");
  EXPECT_EQ(empty.classPath(Environment({})), L"");
}

TEST(PropertiesTableTest, LauncherKeysAreConverted) {
  const PropertiesTable table = parse(
      "ruk.nl.java.option.java.heap.size.max=512M\n"
      "ruk.nl.java.option.java.heap.size.initial=2048m\n"
      "ruk.nl.java.option.verify.mode=t\n"
      "ruk.nl.java.option.debugging=yes\n"
      "ruk.win32.console.pause=Yes\n"
      "ruk.nl.win32.microsoftvm.min.version= 3186abc\n"
      "ruk.nl.win32.java.launcher.platform=0\n"
      "ruk.application.name=My App\n");
  // 512 * 1048576. The upper-case M counts like the lower-case one.
  EXPECT_EQ(table.maximumHeapSize(), 536870912);
  // 2048 * 1048576 is 2^31, one more than a signed 32-bit integer holds, so this fails if the size
  // is ever narrowed.
  EXPECT_EQ(table.initialHeapSize(), 2147483648LL);
  EXPECT_TRUE(table.verifyMode());
  // "yes" is no flag word for this key, though the console pause below accepts it.
  EXPECT_FALSE(table.debugging());
  EXPECT_TRUE(table.consolePause());
  // The number ends at the first letter, so "3186abc" gives 3186.
  EXPECT_EQ(table.microsoftVmMinVersion(), 3186);
  // An explicit 0 must win over the default of 1.
  EXPECT_EQ(table.launcherPlatform(), 0);
  EXPECT_EQ(table.applicationName(), L"My App");

  // Twenty digits do not fit 64 bits. The getter has to throw instead of giving a saturated size,
  // and its message must name the key so that the user can find the line.
  const PropertiesTable huge =
      parse("ruk.nl.java.option.java.heap.size.max=99999999999999999999m\n");
  try {
    huge.maximumHeapSize();
    FAIL() << "no error";
  } catch (const TerminalError& e) {
    EXPECT_NE(e.message().find(L"ruk.nl.java.option.java.heap.size.max"), std::wstring::npos);
  }
}

TEST(PropertiesTableTest, ClassPathTakesTheClassPathVariableOnce) {
  struct Case {
    const char* line;
    std::vector<std::wstring> environment;
    const wchar_t* classPath;
  };
  // An unset CLASSPATH is replaced by nothing and leaves the separator behind it. Only the first
  // placeholder is replaced, the variable's name is case-sensitive, and a reference such as %J%
  // inside its value is expanded first: with J=/j, "%J%/a.jar" becomes "/j/a.jar".
  const Case cases[] = {
      {"ruk.class.path=$ENV_CLASSPATH$;lib.jar", {L"CLASSPATH=a.jar"}, L"a.jar;lib.jar"},
      {"ruk.class.path=$ENV_CLASSPATH$;lib.jar", {}, L";lib.jar"},
      {"ruk.class.path=$ENV_CLASSPATH$;$ENV_CLASSPATH$", {L"CLASSPATH=a"}, L"a;$ENV_CLASSPATH$"},
      {"ruk.class.path=$ENV_CLASSPATH$", {L"classpath=a"}, L""},
      {"ruk.class.path=$ENV_CLASSPATH$", {L"J=/j", L"CLASSPATH=%J%/a.jar"}, L"/j/a.jar"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse(c.line).classPath(Environment(c.environment)), c.classPath) << c.line;
}

TEST(PropertiesTableTest, LoadsFilesAndReportsOnesThatCannotBeOpened) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "properties_table";
  std::filesystem::create_directories(folder);
  // Binary mode keeps the CR LF pairs exactly as written here.
  std::ofstream(folder / "app.ruk", std::ios::binary)
      << "# app\r\nruk.nl.java.launcher.main.class=Main\r\n";
  PropertiesTable table;
  table.load(FilePath(platform::toWide((folder / "app.ruk").string())));
  EXPECT_EQ(table.mainClass(), L"Main");

  struct Case {
    const char* name;
    const wchar_t* message;
  };
  const Case cases[] = {
      {"missing.ruk", L"could not open file for read"},
      {"", L"could not open file for read (not a regular file)"},  // the folder
  };
  for (const Case& c : cases) {
    // Appending the empty name gives the folder itself, which exists but cannot be read as a file.
    const FilePath path(platform::toWide((folder / c.name).string()));
    try {
      PropertiesTable().load(path);
      FAIL() << "no exception for " << c.name;
    } catch (const FileException& e) {
      // The message is compared exactly, so the path may appear only in the exception's separate
      // field.
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.path(), path.path());
    }
  }
}

}  // namespace
}  // namespace launcher
