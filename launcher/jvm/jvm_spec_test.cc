/*
 * Feeds JvmSpec small texts held in memory, and two paths in a temporary folder, to pin down how a
 * file's lines are read. The first two tests go through parsed(), which reads one text into a
 * fresh object. The test of repeated reads keeps a single object instead, because what carries
 * over between two reads is exactly what it checks.
 */
#include "launcher/jvm/jvm_spec.h"

#include <gtest/gtest.h>

#include "launcher/temp_folder_for_test.h"
#include "launcher/launcher_errors.h"

namespace launcher {
namespace {

JvmSpec parsed(std::string_view text) {
  JvmSpec spec;
  platform::TextInput input(text);
  spec.read(input);
  return spec;
}

// One text covers everything, so the order of its lines matters. The "/:" inside "end of block /:
// here" must close the platform hints, or the stray line after it would turn up as a second hint.
TEST(JvmSpecTest, BlocksAndKeys) {
  const JvmSpec spec = parsed(
      "DESC: Java 8 runtimes\r\n"
      "JVM_EXE: bin\\java.exe \r\n"
      "JVM_PROPERTIES\r\n"
      "java.vendor=Oracle*\r\n"
      "\"java.version = 1.8...\"\r\n"
      "java.vendor=Other\r\n"          // defined twice: the first stays
      "  # not a comment: blanks before it\r\n"
      "os.arch\r\n"                    // no "=": name and value
      "/:\r\n"
      "PLATFORM_HINT:\r\n"
      "\\HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8*\\JavaHome\r\n"
      "\r\n"
      "end of block /: here\r\n"
      "stray text outside any block\r\n"
      "PATH_HINT:\r\n"
      "Java\\jre8\r\n"
      "..\\..\\jre\r\n"
      "/:\r\n"
      "VERSION:1.8\r\n");
  EXPECT_EQ(spec.value(L"DESC:"), L"Java 8 runtimes");
  EXPECT_EQ(spec.executable(), L"bin\\java.exe");
  EXPECT_EQ(spec.value(L"VERSION:"), L"1.8");
  EXPECT_EQ(spec.value(L"DEBUG:"), L"");
  // The quoted line loses its quotes and the blanks around "=", leaving java.version and 1.8... as
  // name and pattern.
  EXPECT_EQ(spec.properties(), (JvmPropertyTable{{L"# not a comment: blanks before it", L"# not a comment: blanks before it"},
                                                 {L"java.vendor", L"Oracle*"},
                                                 {L"java.version", L"1.8..."},
                                                 {L"os.arch", L"os.arch"}}));
  // The blank line inside the block must not produce an empty hint.
  EXPECT_EQ(spec.platformHints(), std::vector<std::wstring>{
                                      L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8*\\JavaHome"});
  EXPECT_EQ(spec.pathHints(), (std::vector<std::wstring>{L"Java\\jre8", L"..\\..\\jre"}));
}

TEST(JvmSpecTest, WhichLineOpensABlock) {
  struct Case {
    const char* line;
    bool opens;
  };
  const Case cases[] = {
      {"JVM_PROPERTIES", true},
      {"the JVM_PROPERTIES follow", true},  // anywhere in the line
      {"#JVM_PROPERTIES", false},          // a comment
      {"# JVM_PROPERTIES", false},
      {" #JVM_PROPERTIES", true},          // blanks before "#": not a comment
      {"jvm_properties", false},           // keys are case-sensitive
  };
  for (const Case& c : cases) {
    // The line x=1 becomes a property only if the line before it opened the block, so the presence
    // of x is the answer.
    const JvmSpec spec = parsed(std::string(c.line) + "\nx=1\n");
    EXPECT_EQ(spec.properties().count(L"x") == 1, c.opens) << c.line;
  }
}

TEST(JvmSpecTest, KeysOutliveTheFileThatSetThem) {
  JvmSpec spec;
  platform::TextInput first("JVM_EXE: bin/java\nDESC: first\nJVM_PROPERTIES\na=1\n/:\nPATH_HINT:\njre\n/:\n");
  spec.read(first);
  platform::TextInput second("DESC: second\nJVM_PROPERTIES\nb=2\n");  // unterminated block: fine
  spec.read(second);
  EXPECT_EQ(spec.executable(), L"bin/java");  // kept from the first file
  EXPECT_EQ(spec.value(L"DESC:"), L"second");
  EXPECT_EQ(spec.properties(), (JvmPropertyTable{{L"b", L"2"}}));
  EXPECT_TRUE(spec.pathHints().empty());
}

TEST(JvmSpecTest, FileThatCannotBeOpened) {
  TempFolderForTest temp;
  JvmSpec spec;
  try {
    spec.load(FilePath(temp.path("missing.spec")));
    // FAIL() returns from the test rather than throwing, so the handler below cannot swallow it.
    FAIL() << "no exception";
  } catch (const FileException& error) {
    EXPECT_EQ(error.message(), L"could not open file for read");
    EXPECT_EQ(error.path(), temp.path("missing.spec"));
  }
  // The literal is split after \x1A because a hex escape takes every hex digit that follows, and
  // the D and E of DESC are hex digits.
  spec.load(FilePath(temp.file("one.spec", "JVM_EXE: bin/java\r\n\x1A" "DESC: after the end\n")));
  EXPECT_EQ(spec.executable(), L"bin/java");
  EXPECT_EQ(spec.value(L"DESC:"), L"");  // 0x1A ends a text-mode file
}

}  // namespace
}  // namespace launcher
