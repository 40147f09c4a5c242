/*
 * Tests the search for installed VMs against registry text parsed into the process's registry
 * store and against executables laid out in a temporary folder. describe turns each record into
 * one line, so a single comparison covers the class, home, version, vendor, kind, architecture and
 * order of a whole list. Duplicate removal is tested on hand-made records as well, and the last
 * test joins both sources to show how their order decides the result.
 */
#include "launcher/jvm/installed_jvms.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "launcher/temp_folder_for_test.h"
#include "platform/registry_store.h"
#include "platform/strings.h"

namespace launcher {
namespace {

// "<class> <home> <version> <vendor> <kind> <architecture>" for each record.
std::vector<std::wstring> describe(const JvmList& list) {
  std::vector<std::wstring> lines;
  for (const std::unique_ptr<JVM>& vm : list) {
    // What is neither MSJVM nor J1VM is printed as J2VM, without a check of its own.
    const wchar_t* type = dynamic_cast<MSJVM*>(vm.get()) ? L"MSJVM" : dynamic_cast<J1VM*>(vm.get()) ? L"J1VM" : L"J2VM";
    const wchar_t* kind = vm->kind == JvmKind::Jdk ? L"jdk" : vm->kind == JvmKind::Jre ? L"jre" : L"msvm";
    lines.push_back(std::wstring(type) + L" " + vm->home + L" " + std::to_wstring(vm->version.major()) + L"." +
                    std::to_wstring(vm->version.minor()) + L"." + std::to_wstring(vm->version.micro()) + L" " +
                    vm->vendor + L" " + kind + L" " + std::to_wstring(vm->architecture));
  }
  return lines;
}

class InstalledJvmsTest : public testing::Test {
 protected:
  // The registry store is shared by the whole process, so it is emptied here to keep one test's
  // keys out of the next.
  void TearDown() override { platform::RegistryStore::replaceInstance({}); }
  TempFolderForTest temp;
};

TEST_F(InstalledJvmsTest, RegistryRowsInBothViews) {
  // Seven subkeys, of which five give records: 1.7 and 21 fail on a value. 1.1 with MicroVersion 8
  // becomes 1.8.0, which has major 1 and is therefore a J1VM, while 1.8 with MicroVersion 5
  // becomes 8.5.0.
  platform::RegistryStore::replaceInstance(platform::RegistryStore::parse(
      "Windows Registry Editor Version 5.00\n"
      // 32-bit view, rows 2 and 4 (row order beats file order).
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\JavaSoft\\Java Runtime Environment\\1.8]\n"
      "\"JavaHome\"=\"C:\\\\jre8\"\n\"MicroVersion\"=\"5\"\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\JavaSoft\\Java Runtime Environment\\1.1]\n"
      "\"JavaHome\"=\"C:\\\\jre1\"\n\"MicroVersion\"=\"8\"\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\JavaSoft\\Java Runtime Environment\\1.7]\n"
      "\"JavaHome\"=\"C:\\\\no-micro\"\n"  // MicroVersion needed and missing: passed over
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\JavaSoft\\JRE\\9.0.4]\n"
      "\"JavaHome\"=\"C:\\\\jre9\"\n\"MicroVersion\"=dword:00000001\n"  // not needed from 9 on
      // 64-bit view, rows 1 and 6.
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK\\17.0.2]\n"
      "\"JavaHome\"=\"/opt/jdk-17\"\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK\\21]\n"
      "\"JavaHome\"=dword:00000001\n"  // not a string: passed over
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\IBM\\Java Development Kit\\1.8.0_191]\n"
      "\"JavaHome\"=\"/opt/ibm8\"\n\"MicroVersion\"=\"3\"\n"));
  JvmList list;
  appendRegisteredJvms(list);
  // The JRE row precedes the Java Runtime Environment row although the text gives it later. Within
  // a row 1.1 precedes 1.8, so subkeys do not come in the order of the text either.
  EXPECT_EQ(describe(list), (std::vector<std::wstring>{
                                L"J2VM C:\\jre9 9.0.4 Sun jre 0",
                                L"J1VM C:\\jre1 1.8.0 Sun jre 0",
                                L"J2VM C:\\jre8 8.5.0 Sun jre 0",
                                L"J2VM /opt/jdk-17 17.0.2 Sun jdk 1",
                                L"J2VM /opt/ibm8 8.3.191 IBM jdk 1",
                            }));
}

TEST_F(InstalledJvmsTest, PathFoldersWithLinksFollowed) {
  // The expected vendor is Sun all the same: the IMPLEMENTOR line does not change it.
  temp.file("jdk/release", "JAVA_VERSION=\"17.0.2\"\nIMPLEMENTOR=\"Eclipse Adoptium\"\n");
  temp.file("jdk/bin/java");
  // Of the homes here only this one has a javac, and only this one is expected to be a jdk.
  temp.file("jdk/bin/javac");
  temp.file("old/bin/jre");
  // Here the home is the folder of the executable itself, whereas for bin/java and bin/jre it is
  // the folder above bin.
  temp.file("msvm/jview");
  temp.folder("usr/bin");
  std::filesystem::create_symlink(platform::toUtf8(temp.path("jdk/bin/java")), platform::toUtf8(temp.path("usr/bin/java")));
  temp.file("not-a-folder");

  JvmList list;
  // The jdk is reached twice, first through the link in usr/bin and last through its own bin
  // folder, so the list holds a duplicate until removeDuplicateJvms runs.
  appendPathJvms(list, Path(temp.path("usr/bin") + L":" + temp.path("missing") + L":" + temp.path("not-a-folder") +
                            L":" + temp.path("old/bin") + L":" + temp.path("msvm") + L":" + temp.path("jdk/bin")));
  // The java and jre files are not 64-bit images, hence their architecture 0.
  EXPECT_EQ(describe(list), (std::vector<std::wstring>{
                                L"J2VM " + temp.path("jdk") + L" 17.0.2 Sun jdk 0",  // through the link
                                L"J1VM " + temp.path("old") + L" 1.0.0 Sun jre 0",
                                L"MSJVM " + temp.path("msvm") + L" 1.4.0 Microsoft msvm 0",
                                L"J2VM " + temp.path("jdk") + L" 17.0.2 Sun jdk 0",
                            }));
  removeDuplicateJvms(list);
  // The last of the four records goes, since its home and version equal those of the first, which
  // leaves the msvm record at the end.
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list.back()->home, temp.path("msvm"));
}

// Of records with the same home text and version the first stays; the others
// keep their order. The architecture tells which record of a pair survived.
TEST(RemoveDuplicateJvmsTest, KeepsTheFirstOfEachHomeAndVersion) {
  struct Record {
    const wchar_t* home;
    JvmVersion version;
    // Serves as a serial number here; it plays no part in the comparison.
    int architecture;
  };
  const Record records[] = {
      {L"/opt/jdk", {17, 0, 2}, 0}, {L"/opt/jdk", {17, 0, 2}, 1},  // a duplicate
      {L"/opt/jdk", {17, 0, 3}, 2},                                // another version
      {L"/opt/JDK", {17, 0, 2}, 3},                                // homes compare exactly
      {L"/opt/jre", {17, 0, 2}, 4}, {L"/opt/JDK", {17, 0, 2}, 5}, {L"/opt/jdk", {17, 0, 2}, 6},
  };
  JvmList list;
  for (const Record& r : records) {
    list.push_back(std::make_unique<J2VM>(r.version, r.home, L"Sun", JvmKind::Jdk, LaunchSettings{}));
    list.back()->architecture = r.architecture;
  }
  removeDuplicateJvms(list);
  std::vector<int> kept;
  for (const std::unique_ptr<JVM>& vm : list) kept.push_back(vm->architecture);
  // Record 1 repeats 0, 5 repeats 3, and 6 repeats 0 although other records lie between them:
  // duplicates need not be neighbours.
  EXPECT_EQ(kept, (std::vector<int>{0, 2, 3, 4}));
}

TEST_F(InstalledJvmsTest, OrderFollowsJvmHigh) {
  // The first home is the very text the search path will give for the jdk, as homes are compared
  // as text. Both keys lie in the 64-bit view only, so the registry's records have architecture 1.
  platform::RegistryStore::replaceInstance(platform::RegistryStore::parse(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK\\17.0.2]\n\"JavaHome\"=\"" + platform::toUtf8(temp.path("jdk")) +
      "\"\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK\\11]\n\"JavaHome\"=\"/opt/jdk-11\"\n"));
  // The version has to match the key's name too, or the two records would not count as duplicates.
  temp.file("jdk/release", "JAVA_VERSION=\"17.0.2\"\n");
  temp.file("jdk/bin/java");
  const Path path(temp.path("jdk/bin"));
  // The PATH record duplicates the registry's first one.
  EXPECT_EQ(describe(findInstalledJvms(false, path)).size(), 2u);
  // 11 comes before 17.0.2 although the text lists it second, which puts the record shared with
  // the search path at the back.
  EXPECT_EQ(findInstalledJvms(false, path).front()->home, L"/opt/jdk-11");
  EXPECT_EQ(findInstalledJvms(false, path).back()->architecture, 1);  // the registry's record stayed
  // Now the registry's 17.0.2 record is the one dropped. The java file is no 64-bit image, so 0
  // marks the record from the search path. findInstalledJvms builds a new list on each call, which
  // lets one test try both orders; installedJvms would keep its first list.
  EXPECT_EQ(findInstalledJvms(true, path).front()->architecture, 0);  // the PATH record came first
}

}  // namespace
}  // namespace launcher
