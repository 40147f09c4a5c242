#include "launcher/jvm/java_command_line.h"

#include <gtest/gtest.h>

#include "platform/command_line.h"

namespace launcher {
namespace {

// The settings of a typical launch: the launcher arguments and application
// arguments of a Windows installation, and an absolute class path.
LaunchSettings typicalSettings() {
  LaunchSettings s;
  s.mainClass = L"demo.Main";
  s.classPath = Path(L"/app/lib/a.jar;/app/b.jar");
  s.launcherArguments = {L"C:\\x\\app.ruk", L"C:\\t\\ruk1.tmp"};
  s.applicationArguments = {L"C:\\in", L"my file"};
  return s;
}

const std::wstring kTail = LR"(demo.Main "C:/x/app.ruk" "C:/t/ruk1.tmp" C:\\in "my file")";

TEST(JavaCommandLineTest, J2vm) {
  struct Case {
    const char* name;
    JvmVersion version;
    void (*adjust)(LaunchSettings&);
    std::wstring expected;
  };
  const Case cases[] = {
      {"plain", {8, 0, 191}, [](LaunchSettings&) {},
       LR"("/jdk/bin/java" -classpath "/app/lib/a.jar:/app/b.jar" )" + kTail},
      {"major 9 opens the loader", {9, 0, 4}, [](LaunchSettings&) {},
       LR"("/jdk/bin/java" --add-opens java.base/jdk.internal.loader=ALL-UNNAMED -Dsun.java2d.uiScale.enabled=false )"
       LR"(-classpath "/app/lib/a.jar:/app/b.jar" )" + kTail},
      {"every option, in order", {17, 0, 15},
       [](LaunchSettings& s) {
         s.initialHeap = 65536;
         s.maximumHeap = 536870912;
         s.verbose = true;
         s.verbosityDetail = L"gc";
         s.debugging = true;
         s.backgroundGarbageCollection = true;
         s.compiler = true;
         s.garbageCollectionExtent = L"full";
         s.additionalOptions = L"-Dx=1 -Xrs";
         s.verify = true;  // carried, never written
         s.classDataOptions = {L"-Xlog:cds*=off", L"\"-XX:SharedArchiveFile=/c d/a.jsa\""};
       },
       LR"("/jdk/bin/java" --add-opens java.base/jdk.internal.loader=ALL-UNNAMED -Dsun.java2d.uiScale.enabled=false )"
       LR"(-Xlog:cds*=off "-XX:SharedArchiveFile=/c d/a.jsa" -Xms65536 -Xmx536870912 -verbose:gc -Xdebug -Xnoasyncgc -Djava.compiler=off -Xnoclassgc -Dx=1 -Xrs )"
       LR"(-classpath "/app/lib/a.jar:/app/b.jar" )" + kTail},
      {"verbose without detail", {8, 0, 0}, [](LaunchSettings& s) { s.verbose = true; },
       LR"("/jdk/bin/java" -verbose -classpath "/app/lib/a.jar:/app/b.jar" )" + kTail},
      {"heap beyond 32 bits stays exact", {8, 0, 0},
       [](LaunchSettings& s) {
         s.initialHeap = 0;
         s.maximumHeap = 2147483648;
       },
       LR"("/jdk/bin/java" -Xmx2147483648 -classpath "/app/lib/a.jar:/app/b.jar" )" + kTail},
      {"negative heap writes nothing", {8, 0, 0}, [](LaunchSettings& s) { s.maximumHeap = -1048576; },
       LR"("/jdk/bin/java" -classpath "/app/lib/a.jar:/app/b.jar" )" + kTail},
      {"empty class path", {8, 0, 0}, [](LaunchSettings& s) { s.classPath.clear(); },
       LR"("/jdk/bin/java" -classpath "" )" + kTail},
  };
  for (const Case& c : cases) {
    LaunchSettings settings = typicalSettings();
    c.adjust(settings);
    EXPECT_EQ(composeJ2vmCommandLine(L"/jdk/bin/java", c.version, settings), c.expected) << c.name;
  }
}

TEST(JavaCommandLineTest, J1vm) {
  LaunchSettings s = typicalSettings();
  EXPECT_EQ(composeJ1vmCommandLine(L"/jdk11/bin/java", s),
            LR"("/jdk11/bin/java" -classpath "/app/lib/a.jar:/app/b.jar" )" + kTail);
  EXPECT_EQ(composeJ1vmCommandLine(L"/jdk11/bin/jre", s),
            LR"("/jdk11/bin/jre" -cp "/app/lib/a.jar:/app/b.jar" )" + kTail);

  s.initialHeap = 1024;
  s.maximumHeap = 2048;
  s.verbose = true;
  s.verbosityDetail = L"class";  // not used by this kind
  s.debugging = true;
  s.backgroundGarbageCollection = true;
  s.compiler = true;
  s.garbageCollectionExtent = L"x";
  s.additionalOptions = L"-Dy=2";
  EXPECT_EQ(composeJ1vmCommandLine(L"/jdk11/bin/JREW", s),
            LR"("/jdk11/bin/JREW" -ms1024 -mx2048 -verbose -debug -noasyncgc -nojit -noclassgc -Dy=2 )"
            LR"(-cp "/app/lib/a.jar:/app/b.jar" )" + kTail);
}

TEST(JavaCommandLineTest, MsjvmWritesNoOptions) {
  LaunchSettings s = typicalSettings();
  s.maximumHeap = 2048;
  s.verbose = true;
  s.debugging = true;
  EXPECT_EQ(composeMsjvmCommandLine(L"/win/jview", s),
            LR"("/win/jview" /cp "/app/lib/a.jar:/app/b.jar" )" + kTail);
}

// What the Java program receives is the command line split by the Windows
// rules: arguments must arrive whole, whatever blanks, tabs or quotes they
// hold, and a quote must never add or swallow an argument.
TEST(JavaCommandLineTest, ArgumentsReachTheProgramWhole) {
  LaunchSettings s;
  s.mainClass = L"demo.Main";
  s.classPath = Path(L"/opt/say \"hi\"/a.jar");
  s.launcherArguments = {L"/home/a b/app.ruk", L"/tmp/x\"y"};
  s.applicationArguments = {L"my file", L"", L"tab\there", L"say \"hi\"", L"x\" -Devil=1 \"y",
                            L"end\\", L"dir with blank\\", L"\\\"", L"\u00e9t\u00e9"};
  const std::vector<std::wstring> argv =
      platform::splitCommandLine(composeJ2vmCommandLine(L"/opt/jdk 17/bin/java", {17, 0, 0}, s));
  const std::vector<std::wstring> expected = {
      L"/opt/jdk 17/bin/java",
      L"--add-opens", L"java.base/jdk.internal.loader=ALL-UNNAMED", L"-Dsun.java2d.uiScale.enabled=false",
      L"-classpath", L"/opt/say \"hi\"/a.jar",
      L"demo.Main", L"/home/a b/app.ruk", L"/tmp/x\"y",
      L"my file", L"", L"tab\there", L"say \"hi\"", L"x\" -Devil=1 \"y",
      // A backslash arrives doubled unless a quote follows it, as the Java
      // side has always received it.
      L"end\\\\", L"dir with blank\\", L"\\\"", L"\u00e9t\u00e9"};
  EXPECT_EQ(argv, expected);
}

}  // namespace
}  // namespace launcher
