/*
 * Checks which executable each kind of VM record picks, what record an executable leads to, and
 * the command line a started VM receives. The start tests replace the VM with a shell script that
 * writes down its working folder, arguments and CLASSPATH, then compare that record line by line.
 * Each test builds its VM folders in its own temporary folder, so no installed Java is needed.
 */
#include "launcher/jvm/jvm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "launcher/jvm/jvm_test_printers.h"
#include "launcher/temp_folder_for_test.h"
#include "launcher/launcher_errors.h"
#include "platform/strings.h"

namespace launcher {
namespace {

TEST(JvmTest, ExecutablePaths) {
  TempFolderForTest temp;
  temp.file("kit/bin/java");
  temp.file("old/bin/jre");
  temp.file("old/bin/java");
  temp.file("win/System32/java");
  temp.file("win/SysWOW64/bin/java");

  // Only paths are compared here; nothing is started.
  EXPECT_EQ(J2VM({}, temp.path("kit"), L"Sun", JvmKind::Jdk, {}).executablePath().path(), temp.path("kit/bin/java"));
  // A home without bin/java runs the java in the home itself.
  EXPECT_EQ(J2VM({}, temp.path("flat"), L"Sun", JvmKind::Jre, {}).executablePath().path(), temp.path("flat/java"));
  // The Windows system folders hold java directly, even beside a bin folder.
  EXPECT_EQ(J2VM({}, temp.path("win/System32"), L"Sun", JvmKind::Jre, {}).executablePath().path(),
            temp.path("win/System32/java"));
  // Only bin/java exists in this folder, yet the path directly in the folder is expected: the
  // folder's name decides, not the files in it.
  EXPECT_EQ(J2VM({}, temp.path("win/SysWOW64"), L"Sun", JvmKind::Jre, {}).executablePath().path(),
            temp.path("win/SysWOW64/java"));

  // The old folder holds both bin/jre and bin/java, so this shows that jre is preferred; kit has
  // no bin/jre and gives java.
  EXPECT_EQ(J1VM({}, temp.path("old"), L"Sun", JvmKind::Jre, {}).executablePath().path(), temp.path("old/bin/jre"));
  EXPECT_EQ(J1VM({}, temp.path("kit"), L"Sun", JvmKind::Jdk, {}).executablePath().path(), temp.path("kit/bin/java"));

  const MSJVM ms(temp.path("win"), {});
  EXPECT_EQ(ms.executablePath().path(), temp.path("win/jview"));
  EXPECT_EQ(ms.vendor, L"Microsoft");
  EXPECT_EQ(ms.kind, JvmKind::MicrosoftVm);
  // This equals what JvmVersion::parse gives for 1.1.4, whose leading 1 is dropped.
  EXPECT_EQ(ms.version, JvmVersion(1, 4, 0));
}

TEST(JvmTest, RecordForAnExecutableIsAlwaysJ2vm) {
  TempFolderForTest temp;
  temp.file("jdk/release", "JAVA_VERSION=\"1.4.2_19\"\n");
  temp.file("jdk/bin/javac");
  LaunchSettings settings;
  settings.mainClass = L"demo.Main";
  const std::unique_ptr<JVM> vm = jvmForExecutable(FilePath(temp.file("jdk/bin/java")), settings);
  // An assertion that stops the test, since the lines below dereference the pointer; a null record
  // fails here too.
  ASSERT_NE(dynamic_cast<J2VM*>(vm.get()), nullptr);
  // 1.4.2_19 loses its leading 1, which leaves 4, 2 and 19.
  EXPECT_EQ(vm->version, JvmVersion(4, 2, 19));
  EXPECT_EQ(vm->home, temp.path("jdk"));
  EXPECT_EQ(vm->kind, JvmKind::Jdk);
  EXPECT_EQ(vm->vendor, L"Sun");
  EXPECT_EQ(vm->architecture, 0);
  EXPECT_EQ(vm->settings.mainClass, L"demo.Main");
}

TEST(JvmTest, MatchesEntryRejectsNamedValidatorsForNow) {
  const J2VM vm({17, 0, 1}, L"/jdk", L"Sun", JvmKind::Jre, {});
  // 17.0.1 is later than 8.0.0, so 1.8+ holds. The second entry ends in the same pattern and is
  // still rejected, so the version part alone does not decide.
  EXPECT_TRUE(vm.matchesEntry(L"jre_1.8+"));
  EXPECT_FALSE(vm.matchesEntry(L"JRE_CHECKER_1.8+"));
}

// A stand-in VM executable that records where it ran, its arguments and
// CLASSPATH, one per line, and exits with 7.
std::wstring recordingExecutable(const TempFolderForTest& temp, const std::string& relative) {
  // The script finds its own folder through $0, because its working folder is one of the things it
  // records. The first write truncates the record and the later ones append, so a second run does
  // not add to an old record. Exit code 7 cannot be mistaken for ordinary success.
  const std::wstring path = temp.file(relative,
                                      "#!/bin/sh\n"
                                      "out=\"$(dirname \"$0\")/record.txt\"\n"
                                      "pwd > \"$out\"\n"
                                      "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                                      "printf 'CLASSPATH=%s\\n' \"$CLASSPATH\" >> \"$out\"\n"
                                      "exit 7\n");
  // Without execute permission the script could not be started.
  std::filesystem::permissions(platform::toUtf8(path), std::filesystem::perms::owner_all);
  return path;
}

std::string record(const TempFolderForTest& temp, const std::string& folder) {
  // If the script never ran, the file cannot be opened and the result is empty, which fails the
  // comparison in the caller.
  std::ifstream in(platform::toUtf8(temp.path(folder + "/record.txt")));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The blanks in the folder name and in "my file", and the quote in x"y, show whether each argument
// arrives whole.
LaunchSettings settingsIn(const TempFolderForTest& temp) {
  LaunchSettings s;
  s.mainClass = L"demo.Main";
  s.classPath = Path(L"/app/a.jar");
  s.workingDirectory = FilePath(temp.folder("work dir"));
  s.launcherArguments = {L"/app/app.ruk", L"/tmp/ruk1"};
  s.applicationArguments = {L"my file", L"x\"y"};
  return s;
}

TEST(JvmTest, J2vmStartsItsCommandLine) {
  TempFolderForTest temp;
  recordingExecutable(temp, "jdk 17/bin/java");
  J2VM vm({17, 0, 0}, temp.path("jdk 17"), L"Sun", JvmKind::Jdk, {});
  LaunchSettings settings = settingsIn(temp);
  settings.maximumHeap = 1048576;
  platform::Process process = vm.composeAndStart(settings, true);
  ASSERT_TRUE(process.valid());
  EXPECT_EQ(process.exitCode(), 7);
  // Each argument takes one line of the record, so "my file" on a single line proves it was not
  // split. The heap limit of 1048576 appears unscaled after -Xmx, and the launcher's arguments
  // come before the application's.
  EXPECT_EQ(record(temp, "jdk 17/bin"),
            platform::toUtf8(temp.path("work dir")) +
                "\n--add-opens\njava.base/jdk.internal.loader=ALL-UNNAMED\n-Dsun.java2d.uiScale.enabled=false\n"
                "-Xmx1048576\n-classpath\n/app/a.jar\ndemo.Main\n/app/app.ruk\n/tmp/ruk1\nmy file\nx\"y\n"
                "CLASSPATH=\n");
}

TEST(JvmTest, J1vmAddsItsClassesZip) {
  TempFolderForTest temp;
  recordingExecutable(temp, "old/bin/jre");
  J1VM vm({1, 1, 8}, temp.path("old"), L"Sun", JvmKind::Jre, {});
  LaunchSettings settings = settingsIn(temp);
  settings.applicationArguments.clear();
  platform::Process process = vm.launch(settings);
  ASSERT_TRUE(process.valid());
  EXPECT_EQ(process.wait(), 7);
  // The lib/classes.zip entry is expected on the class path although this test creates no such
  // file.
  EXPECT_EQ(record(temp, "old/bin"), platform::toUtf8(temp.path("work dir")) + "\n-cp\n/app/a.jar:" +
                                         platform::toUtf8(temp.path("old/lib/classes.zip")) +
                                         "\ndemo.Main\n/app/app.ruk\n/tmp/ruk1\nCLASSPATH=\n");
}

TEST(JvmTest, MsjvmPassesItsClassPathInTheEnvironment) {
  TempFolderForTest temp;
  recordingExecutable(temp, "win/jview");
  MSJVM vm(temp.path("win"), {});
  LaunchSettings settings = settingsIn(temp);
  settings.applicationArguments.clear();
  // The variable is cleared from the test's own process after the start, so that no value left
  // there can reach a VM started by another test.
  platform::Process process = vm.composeAndStart(settings, true);
  ::unsetenv("CLASSPATH");
  EXPECT_EQ(process.exitCode(), 7);
  // The class path is expected twice, as the /cp argument and in CLASSPATH.
  EXPECT_EQ(record(temp, "win"), platform::toUtf8(temp.path("work dir")) +
                                     "\n/cp\n/app/a.jar\ndemo.Main\n/app/app.ruk\n/tmp/ruk1\nCLASSPATH=/app/a.jar\n");

  // The stand-in has no version information: build 0, below any minimum.
  settings.minimumMicrosoftVmVersion = 1;
  EXPECT_THROW(vm.composeAndStart(settings, true), TerminalError);
}

}  // namespace
}  // namespace launcher
