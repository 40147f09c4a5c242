#include "jni/procstart/exec_command.h"

#include <gtest/gtest.h>

namespace procstart {
namespace {

TEST(ComposeExecCommandTest, JoinsFolderAndProgramNamesItAndSplitsArguments) {
  struct Case {
    const char* program;
    const char* folder;
    const char* arguments;
    ExecCommand command;
  };
  const Case cases[] = {
      {"setup.exe", "C:\\tools\\", "-q -x", {"C:/tools/setup.exe", {"setup.exe", "-q", "-x"}}},
      {"setup", "/opt/tools/", "", {"/opt/tools/setup", {"setup"}}},
      // No separator is added: the folder must end with one.
      {"setup.exe", "C:\\tools", "", {"C:/toolssetup.exe", {"toolssetup.exe"}}},
      {"bin\\run", "/opt/", "a", {"/opt/bin/run", {"run", "a"}}},
      {"/usr/bin/env", "", "", {"/usr/bin/env", {"env"}}},
      // A bare name is a file in the current directory (never searched on PATH).
      {"ls", "", "-l", {"ls", {"ls", "-l"}}},
      {"", "", "", {"", {""}}},
      {"dir/", "/", "", {"/dir/", {""}}},
      // The name stays one argument, blanks and all.
      {"my prog", "/dir with blank/", "", {"/dir with blank/my prog", {"my prog"}}},
      {"caf\xc3\xa9", "/d\xc3\xa9j\xc3\xa0/", "\xc3\xa9t\xc3\xa9",
       {"/d\xc3\xa9j\xc3\xa0/caf\xc3\xa9", {"caf\xc3\xa9", "\xc3\xa9t\xc3\xa9"}}},
      // Arguments follow the argument rules from the first one on.
      {"p", "/", R"("a b" "say \"hi\"" c\\d "")", {"/p", {"p", "a b", R"(say "hi")", R"(c\\d)", ""}}},
      {"p", "/", R"(  "x"y   z  )", {"/p", {"p", "xy", "z"}}},
  };
  for (const Case& c : cases) {
    const ExecCommand command = composeExecCommand(c.program, c.folder, c.arguments);
    EXPECT_EQ(command.executable, c.command.executable) << "program [" << c.program << "] folder [" << c.folder << "]";
    EXPECT_EQ(command.argv, c.command.argv) << "program [" << c.program << "] arguments [" << c.arguments << "]";
  }
}

TEST(DiagnosticLinesTest, ReportsWhereTheLibraryStemIs) {
  struct Case {
    const char* path;
    const char* second;
  };
  const Case cases[] = {
      {"/opt/app/libprocstart64.so", "Success /opt/app/libprocstart64.so and value 12"},
      {"procstart64.so", "fail procstart64.so and value 0"},
      {"/opt/app/libother.so", "fail /opt/app/libother.so and value -1"},
      {"proc", "fail proc and value -1"},
      {"", "fail  and value -1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(diagnosticLines(c.path), std::string(" debug ") + c.path + "\n" + c.second + "\n");
  }
}

}  // namespace
}  // namespace procstart
