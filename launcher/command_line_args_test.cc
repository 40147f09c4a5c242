#include "launcher/command_line_args.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "launcher/launcher_errors.h"

namespace launcher {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(CommandLineTest, ParsesArgumentsAndOptions) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> arguments;
    bool service;
    const wchar_t* serviceName;
  };
  const Case cases[] = {
      {L"", {}, false, L""},
      {L"app.exe", {L"app.exe"}, false, L""},
      {L"  app.exe   a  b  ", {L"app.exe", L"a", L"b"}, false, L""},
      // The quoted program path is taken whole; the service option and its value
      // leave the arguments.
      {L"\"C:\\Program Files\\app.exe\" -qmrukservice MySvc x",
       {L"C:\\Program Files\\app.exe", L"x"}, true, L"MySvc"},
      {L"\"C:\\my app\\app.exe\"", {L"C:\\my app\\app.exe"}, false, L""},
      // Without a value the option is dropped and the launcher stays a console.
      {L"app.exe a -qmrukservice", {L"app.exe", L"a"}, false, L""},
      // The option is case-sensitive.
      {L"app.exe -QMRUKSERVICE x", {L"app.exe", L"-QMRUKSERVICE", L"x"}, false, L""},
      // "-i" protects the next token from being read as an option.
      {L"app.exe -i -qmrukservice", {L"app.exe", L"-i", L"-qmrukservice"}, false, L""},
      {L"app.exe -i -qmrukservice S", {L"app.exe", L"-i", L"-qmrukservice", L"S"}, false, L""},
      {L"app.exe -i", {L"app.exe", L"-i"}, false, L""},
      {L"app.exe RUK_VM C:\\jdk\\bin\\java.exe", {L"app.exe", L"RUK_VM", L"C:\\jdk\\bin\\java.exe"},
       false, L""},
  };
  for (const Case& c : cases) {
    const CommandLine parsed = parseCommandLineText(c.line);
    EXPECT_THAT(parsed.arguments, ElementsAreArray(c.arguments)) << c.line;
    EXPECT_EQ(parsed.service, c.service) << c.line;
    EXPECT_EQ(parsed.serviceName, c.serviceName) << c.line;
  }
}

TEST(CommandLineTest, RejoinsQuotedWords) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> arguments;
  };
  const Case cases[] = {
      // Runs of blanks inside quotes count once: the split does not know quotes.
      {L"app \"my  file\" x", {L"app", L"my file", L"x"}},
      {L"app \"one\"", {L"app", L"one"}},
      {L"app \"a b c\"", {L"app", L"a b c"}},
      // A quoted pattern keeps its quotes and is not joined.
      {L"app \"*.txt\" x", {L"app", L"\"*.txt\"", L"x"}},
      {L"app \"a *b\" c", {L"app", L"a *b", L"c"}},
      // An unclosed quote joins everything up to the end of the line.
      {L"app \"open to the end", {L"app", L"open to the end"}},
      {L"app \"", {L"app", L""}},
      {L"app \"\"", {L"app", L""}},
      {L"app a\"b", {L"app", L"a\"b"}},
      // The service option is taken out before words are rejoined.
      {L"app \"a -qmrukservice S b\"", {L"app", L"a b"}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(parseCommandLineText(c.line).arguments, ElementsAreArray(c.arguments)) << c.line;
}

TEST(CommandLineTest, ArgumentsNamingExistingFilesBecomeFullPaths) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("command-line-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "sub");
  folder = std::filesystem::canonical(folder);
  std::ofstream(folder / "sub" / "in.txt") << "x";
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  // Not the program path: "sub" there is a name found on the search path.
  const CommandLine parsed = CommandLine::fromText(L"sub sub/in.txt sub missing.txt /abs/x ./sub/../sub");
  const std::wstring base = folder.wstring();
  EXPECT_THAT(parsed.arguments, ElementsAre(L"sub", base + L"/sub/in.txt", base + L"/sub",
                                            L"missing.txt", L"/abs/x", base + L"/sub"));

  std::filesystem::current_path(saved);
  std::filesystem::remove_all(folder);
}

TEST(CommandLineTest, ReadsTheArgumentVectorBackFromTheSystemCommandLine) {
  struct Case {
    std::vector<std::string> argv;
    std::vector<std::wstring> arguments;
  };
  const Case cases[] = {
      {{"/no/such dir/app", "a"}, {L"/no/such dir/app", L"a"}},
      {{"/no/app", "my file", "", "x", "-i", "-qmrukservice"},
       {L"/no/app", L"my file", L"", L"x", L"-i", L"-qmrukservice"}},
      // Backslashes are nothing special, also before the closing quote.
      {{"/no/app", "C:\\my dir\\", "a\\"}, {L"/no/app", L"C:\\my dir\\", L"a\\"}},
      {{"/no/app", " lead", "trail ", " ", "a\tb*", "*.txt"},
       {L"/no/app", L" lead", L"trail ", L" ", L"a\tb*", L"*.txt"}},
      {{"/no/app", "caf\xc3\xa9"}, {L"/no/app", L"caf\u00e9"}},
      // What the parse changes: a run of blanks.
      {{"/no/app", "a  b"}, {L"/no/app", L"a b"}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(CommandLine::fromArgv(c.argv).arguments, ElementsAreArray(c.arguments)) << c.argv[1];

  const CommandLine service = CommandLine::fromArgv({"/no/app", "x", "-qmrukservice", "Svc"});
  EXPECT_TRUE(service.service);
  EXPECT_EQ(service.serviceName, L"Svc");
}

TEST(CommandLineTest, RefusesArgumentsThatCannotPassWhole) {
  // The blank split and quote rejoining would hand the Java program something
  // else.
  for (const char* argument : {"say \"hi\"", "a\"b", "\"", "*.txt x", "a *"})
    EXPECT_THROW(CommandLine::fromArgv({"/no/such/app", argument}), TerminalError) << argument;
}

}  // namespace
}  // namespace launcher
