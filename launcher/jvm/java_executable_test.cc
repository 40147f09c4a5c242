#include "launcher/jvm/java_executable.h"

#include <gtest/gtest.h>

#include "launcher/jvm/jvm_test_printers.h"
#include "launcher/temp_folder_for_test.h"

namespace launcher {
namespace {

// An installation laid out as a JDK: bin/java, and the release file its
// version and vendor are read from.
std::wstring makeJdk(const TempFolderForTest& temp, const std::string& home, const std::string& release) {
  temp.file(home + "/release", release);
  return temp.file(home + "/bin/java", "\x7f" "ELF");
}

TEST(JavaExecutableTest, DescribesAJdkFromItsReleaseFile) {
  TempFolderForTest temp;
  const std::wstring java =
      makeJdk(temp, "jdk17", "JAVA_VERSION=\"17.0.15\"\nIMPLEMENTOR=\"Eclipse Adoptium\"\n");
  temp.file("jdk17/bin/javac");
  const JavaExecutable exe{FilePath(java)};
  EXPECT_EQ(exe.home(), temp.path("jdk17"));
  EXPECT_EQ(exe.kind(), JvmKind::Jdk);
  EXPECT_EQ(exe.vendor(), L"Sun");
  EXPECT_EQ(exe.version(), JvmVersion(17, 0, 15));
}

TEST(JavaExecutableTest, VendorAndOldVersionNumbers) {
  TempFolderForTest temp;
  const JavaExecutable ibm{
      FilePath(makeJdk(temp, "ibm8", "JAVA_VERSION=\"1.8.0_391\"\nIMPLEMENTOR=\"International Business Machines (IBM) Corp.\"\n"))};
  EXPECT_EQ(ibm.vendor(), L"IBM");
  EXPECT_EQ(ibm.version(), JvmVersion(8, 0, 391));
  EXPECT_EQ(ibm.kind(), JvmKind::Jre);  // no javac beside it

  const JavaExecutable noCompany{FilePath(makeJdk(temp, "plain", "JAVA_VERSION=\"11.0.2\"\n"))};
  EXPECT_EQ(noCompany.vendor(), L"Sun");
}

TEST(JavaExecutableTest, HomeIsAboveAFolderNamedWithBin) {
  TempFolderForTest temp;
  struct Case {
    const char* executable;
    const char* home;
  };
  const Case cases[] = {
      {"vm/bin/java", "vm"},
      {"vm/sbin/java", "vm"},         // "bin" anywhere in the name
      {"vm/bin64x/java", "vm"},
      {"vm/Bin/java", "vm/Bin"},      // case-sensitive
      {"vm/java", "vm"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JavaExecutable(FilePath(temp.file(c.executable))).home(), temp.path(c.home)) << c.executable;
}

TEST(JavaExecutableTest, KindFromTheName) {
  TempFolderForTest temp;
  temp.file("kit/bin/javac");
  struct Case {
    const char* executable;
    JvmKind kind;
  };
  const Case cases[] = {
      {"kit/bin/java", JvmKind::Jdk},       {"kit/bin/javaw", JvmKind::Jdk},
      {"kit/bin/jre", JvmKind::Jre},        {"kit/bin/JREW", JvmKind::Jre},
      {"kit/bin/jview", JvmKind::MicrosoftVm}, {"kit/bin/WJView", JvmKind::MicrosoftVm},
      {"rt/bin/java", JvmKind::Jre},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JavaExecutable(FilePath(temp.file(c.executable))).kind(), c.kind) << c.executable;
}

TEST(JavaExecutableTest, MicrosoftVm) {
  TempFolderForTest temp;
  const JavaExecutable exe{FilePath(temp.file("win/jview"))};
  EXPECT_EQ(exe.vendor(), L"Microsoft");
  EXPECT_EQ(exe.version(), JvmVersion(1, 4, 0));
}

// Without version information, the version is told by what the installation
// holds beside the executable; the first probe that hits wins.
TEST(JavaExecutableTest, VersionFromTheFolderContents) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    const char* executable;
    JvmVersion version;
  };
  const Case cases[] = {
      {"pack200", {"vm/bin/pack200"}, {"vm/bin/server"}, "vm/bin/java", {5, 0, 0}},
      {"client", {}, {"vm/bin/client"}, "vm/bin/java", {4, 0, 0}},
      {"server", {}, {"vm/bin/server", "vm/bin/classic"}, "vm/bin/java", {4, 0, 0}},
      {"jre server beside the kit", {}, {"vm/jre/bin/server"}, "vm/bin/java", {4, 0, 0}},
      {"hotspot", {}, {"vm/bin/hotspot"}, "vm/bin/java", {3, 0, 0}},
      {"classic", {}, {"vm/bin/classic"}, "vm/bin/java", {2, 0, 0}},
      {"jre named", {}, {}, "vm/bin/jre", {1, 0, 0}},
      {"jrew beside", {"vm/bin/jrew"}, {}, "vm/bin/java", {1, 0, 0}},
      {"nothing", {}, {}, "vm/bin/java", {0, 0, 0}},
      {"Windows system folder", {}, {"win/System32/server"}, "win/System32/java", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    TempFolderForTest temp;
    for (const std::string& f : c.files) temp.file(f);
    for (const std::string& f : c.folders) temp.folder(f);
    EXPECT_EQ(JavaExecutable(FilePath(temp.file(c.executable))).version(), c.version) << c.name;
  }
}

// After a probe hit, the browser plug-in's product version refines it: for a
// development kit the plug-in of its jre folder, whose last part is tenfold
// from version 4 on. (A plug-in without a Windows image is dated by the
// release file above its folder, as any executable here.)
TEST(JavaExecutableTest, PluginRefinesAProbedVersion) {
  TempFolderForTest temp;
  temp.file("kit/bin/javac");
  temp.folder("kit/bin/server");
  temp.file("kit/jre/bin/NPJava32.dll");
  temp.file("kit/jre/release", "JAVA_VERSION=\"1.6.0_455\"\n");
  EXPECT_EQ(JavaExecutable(FilePath(temp.file("kit/bin/java"))).version(), JvmVersion(6, 0, 45));

  temp.file("rt/bin/NPJava32.dll");
  temp.folder("rt/bin/hotspot");
  const JavaExecutable runtime{FilePath(temp.file("rt/bin/jre"))};
  EXPECT_EQ(runtime.version(), JvmVersion(3, 0, 0));  // no release file for the plug-in
}

}  // namespace
}  // namespace launcher
