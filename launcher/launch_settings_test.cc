/*
 * Checks how launcher properties become launch settings, and how the settings become the argument
 * text that ends a Java command line. The first test fills in the two argument lists by hand and
 * needs no properties. The others share a fixture with a properties table, an environment and a
 * temporary folder. They set their keys in the table first and then call fill(), which reads the
 * table into a fresh value, so a key set afterwards would not reach it.
 */
#include "launcher/launch_settings.h"

#include <gtest/gtest.h>

#include "launcher/environment.h"
#include "launcher/temp_folder_for_test.h"
#include "launcher/properties_table.h"

namespace launcher {
namespace {

TEST(LaunchSettingsTest, ArgumentsText) {
  struct Case {
    std::vector<std::wstring> launcher;
    std::vector<std::wstring> application;
    std::wstring expected;
  };
  // Each launcher argument is followed by a blank, while application arguments only have blanks
  // between them; so the second case ends in a blank and the third does not. For a\"b the
  // backslash is doubled first and the quote then gets one of its own, which makes three
  // backslashes before the quote.
  const Case cases[] = {
      {{L"C:\\x\\app.ruk", L"C:\\t\\ruk1.tmp"}, {L"C:\\in", L"my file"},
       LR"("C:/x/app.ruk" "C:/t/ruk1.tmp" C:\\in "my file")"},
      {{L"/x/app.ruk", L"/tmp/ruk1"}, {}, LR"("/x/app.ruk" "/tmp/ruk1" )"},
      {{}, {L"a", L"b"}, L"a b"},
      {{}, {L""}, LR"("")"},
      {{}, {L"tab\there"}, L"\"tab\there\""},
      {{}, {L"say \"hi\""}, LR"("say \"hi\"")"},
      {{}, {L"a\\\"b"}, LR"(a\\\"b)"},
      {{L"/odd\"name/app.ruk"}, {}, LR"("/odd\"name/app.ruk" )"},
  };
  for (const Case& c : cases) {
    LaunchSettings s;
    s.launcherArguments = c.launcher;
    s.applicationArguments = c.application;
    EXPECT_EQ(s.argumentsText(), c.expected);
  }
}

// GoogleTest builds a new fixture object for each test, so keys set in one test do not carry over
// to the next.
class FillLaunchSettingsTest : public testing::Test {
 protected:
  FillLaunchSettingsTest() {
    properties.set(L"ruk.nl.java.launcher.main.class", L"demo.Main");
    // One entry of each kind: relative with a backslash, absolute, and one that climbs out of the
    // properties file's folder.
    properties.set(L"ruk.class.path", L"lib\\a.jar;/opt/shared/b.jar;../c.jar");
  }

  LaunchSettings fill() {
    LaunchSettings settings;
    // The start folder lies beside "app", not in it, so a result shows which of the two it was
    // taken from.
    fillLaunchSettings(settings, LaunchSettingsSources{properties, environment, FilePath(temp.path("app/app.ruk")),
                                                      temp.path("start"), {L"/bin/app", L"C:\\in", L"my file"}});
    return settings;
  }

  TempFolderForTest temp;
  PropertiesTable properties;
  Environment environment{std::vector<std::wstring>{L"Foo=C:\\x"}};
};

TEST_F(FillLaunchSettingsTest, DefaultsAndPaths) {
  const LaunchSettings s = fill();
  EXPECT_EQ(s.mainClass, L"demo.Main");
  // Relative entries lie below the properties file's folder.
  EXPECT_EQ(s.classPath, Path(temp.path("app/lib/a.jar") + L";/opt/shared/b.jar;" + temp.path("c.jar")));
  // Without ruk.user.dir: the directory the launcher started in.
  EXPECT_EQ(s.workingDirectory.path(), temp.path("start"));
  // The launch properties file follows when the VM is about to start.
  EXPECT_EQ(s.launcherArguments, (std::vector<std::wstring>{temp.path("app/app.ruk")}));
  // The program path /bin/app is dropped. The backslash is still single here, since doubling is
  // left to argumentsText().
  EXPECT_EQ(s.applicationArguments, (std::vector<std::wstring>{L"C:\\in", L"my file"}));
  EXPECT_EQ(s.additionalOptions, L"");
  // A missing size key falls back to 0, which writes no heap option.
  EXPECT_EQ(s.initialHeap, 0);
  EXPECT_EQ(s.maximumHeap, 0);
  EXPECT_FALSE(s.verbose || s.debugging || s.compiler || s.backgroundGarbageCollection || s.verify);
}

TEST_F(FillLaunchSettingsTest, Options) {
  properties.set(L"ruk.user.dir", L"work");
  properties.set(L"ruk.nl.java.option.java.heap.size.initial", L"64k");
  properties.set(L"ruk.nl.java.option.java.heap.size.max", L"2048m");
  properties.set(L"ruk.nl.java.option.verbose", L"Class");
  properties.set(L"ruk.nl.java.option.debugging", L"T");
  properties.set(L"ruk.nl.java.option.compiler", L"on");
  properties.set(L"ruk.nl.java.option.garbage.collection.background.thread", L"true");
  properties.set(L"ruk.nl.java.option.garbage.collection.extent", L"full");
  properties.set(L"ruk.nl.java.option.verify.mode", L"yes");  // not a flag value
  properties.set(L"ruk.nl.java.option.additional", L"-Dx=1");
  properties.set(L"ruk.nl.win32.microsoftvm.min.version", L"3186");
  properties.set(L"ruk.nl.designer.jvm.securefolder.check", L"true");

  const LaunchSettings console = fill();
  EXPECT_EQ(console.workingDirectory.path(), temp.path("app/work"));
  // 64 * 1024.
  EXPECT_EQ(console.initialHeap, 65536);
  // 2048 * 1024 * 1024, one more than a signed 32-bit integer can hold, so this also checks that
  // the size stays 64 bits wide on its way.
  EXPECT_EQ(console.maximumHeap, 2147483648);
  EXPECT_TRUE(console.verbose);
  // The property says "Class": the word is recognised despite its capital, and the detail comes
  // out in lower case.
  EXPECT_EQ(console.verbosityDetail, L"class");
  EXPECT_TRUE(console.debugging);
  EXPECT_TRUE(console.compiler);
  EXPECT_TRUE(console.backgroundGarbageCollection);
  EXPECT_FALSE(console.verify);
  EXPECT_EQ(console.garbageCollectionExtent, L"full");
  EXPECT_EQ(console.additionalOptions, L"-Dx=1");
  EXPECT_EQ(console.minimumMicrosoftVmVersion, 3186);
  EXPECT_EQ(console.secureFolderCheck, L"true");
}

TEST_F(FillLaunchSettingsTest, AbsoluteUserDirAndUnknownVerbosity) {
  properties.set(L"ruk.user.dir", temp.path("elsewhere/./deep/.."));
  properties.set(L"ruk.nl.java.option.verbose", L"yes");
  // The capture has to start before fill(), because the warning is written while the settings are
  // being filled.
  testing::internal::CaptureStderr();
  const LaunchSettings s = fill();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "invalid verbosity selection 'yes', disabling verbosity.\n");
  // The "." step disappears and "deep/.." cancels out, which leaves "elsewhere".
  EXPECT_EQ(s.workingDirectory.path(), temp.path("elsewhere"));
  EXPECT_FALSE(s.verbose);
}

}  // namespace
}  // namespace launcher
