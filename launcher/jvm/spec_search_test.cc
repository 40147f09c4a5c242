/*
 * Pins the text, registry and mount-table rules of the VM search with fixed inputs, so no VM, real
 * registry or real drive takes part. The path, level and selector tests call pure functions over
 * tables of cases. The wildcard test depends on shared state: it swaps the process-wide registry
 * store for a small one before expanding hints and replaces it again before it ends.
 */
#include "launcher/jvm/spec_search.h"

#include <gtest/gtest.h>

#include "launcher/jvm/fixed_drives.h"
#include "platform/registry_store.h"

namespace launcher {
namespace {

TEST(SpecSearchTest, InstallerRelativeFolder) {
  struct Case {
    const wchar_t* location;
    const wchar_t* hint;
    const wchar_t* folder;
  };
  // Row one traced: the hint has four dots, so u is 2 and the location is cut three times, D:\a\b,
  // D:\a, D:, before \jre is added.
  const Case cases[] = {
      {L"D:\\a\\b\\setup.exe", L"..\\..\\jre", L"D:\\jre"},
      {L"D:\\a\\b\\setup.exe", L"..\\jre", L"D:\\a\\jre"},  // beside the installer's folder
      {L"/opt/a/b/setup", L"../../jre", L"/opt/jre"},
      {L"/opt/a/b/setup", L"..\\vm\\jre", L"/opt/a\\jre"},  // only the hint's last part is added
      {L"D:\\setup.exe", L"..\\..\\jre", L"D:"},            // cuts ran out: no part added
      {L"setup.exe", L"..\\jre", L"setup.exe"},             // no separator: unchanged
      {L"D:\\a\\b\\setup.exe", L"..", L"D:\\a"},            // no part to add
      {L"D:\\a\\b\\setup.exe\n", L"..\\jre", L"D:\\a\\jre"},  // the location is not trimmed (cut away here)
  };
  for (const Case& c : cases)
    EXPECT_EQ(installerRelativeFolder(c.location, c.hint), c.folder) << c.location << " " << c.hint;
}

TEST(SpecSearchTest, PathHintLevels) {
  // Dots are halved with the remainder dropped, so the single dot of .\jre gives 0, while the two
  // in jre1.8.0 give 1 and make that hint relative to the installer.
  EXPECT_EQ(pathHintLevels(L"Java\\jre8"), 0u);
  EXPECT_EQ(pathHintLevels(L".\\jre"), 0u);
  EXPECT_EQ(pathHintLevels(L"..\\jre"), 1u);
  EXPECT_EQ(pathHintLevels(L"..\\..\\jre"), 2u);
  EXPECT_EQ(pathHintLevels(L"Java\\jre1.8.0"), 1u);  // dots anywhere count
}

TEST(SpecSearchTest, PickBySelector) {
  struct Case {
    int selector;
    bool have32;
    bool have64;
    std::optional<bool> pick64;
  };
  // Selectors 0 and 1 fall back to the other width, as {1, false, true} picking 64-bit shows; 2
  // and 3 give nothing when their own width is absent.
  const Case cases[] = {
      {0, true, true, true},     {0, true, false, false},  {0, false, false, std::nullopt},
      {1, true, true, false},    {1, false, true, true},   {2, true, false, std::nullopt},
      {2, true, true, true},     {3, false, true, std::nullopt}, {3, true, true, false},
      {4, true, true, std::nullopt}, {-1, true, true, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pickBySelector(c.selector, c.have32, c.have64), c.pick64)
        << c.selector << " " << c.have32 << " " << c.have64;
}

TEST(SpecSearchTest, PlatformHintWildcards) {
  platform::RegistryStore::replaceInstance(platform::RegistryStore::parse(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8]\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8.0_191]\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\11]\n"));
  const std::wstring key = L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\";
  // "1.8*" also matches the subkey 1.8 itself, since the star may stand for no text. The store
  // holds no JavaHome value, so expansion looks at subkeys alone.
  EXPECT_EQ(expandPlatformHints({key + L"1.8*\\JavaHome", L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\X\\JavaHome"}),
            (std::vector<std::wstring>{key + L"1.8\\JavaHome", key + L"1.8.0_191\\JavaHome",
                                       L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\X\\JavaHome"}));
  EXPECT_EQ(expandPlatformHints({key + L"*\\JavaHome"}),
            (std::vector<std::wstring>{key + L"1.8\\JavaHome", key + L"1.8.0_191\\JavaHome", key + L"11\\JavaHome"}));
  // Nothing matches: the hint stays as written.
  EXPECT_EQ(expandPlatformHints({key + L"9*\\JavaHome"}), std::vector<std::wstring>{key + L"9*\\JavaHome"});
  // The store outlives this test, so the sample keys must not stay in it for later ones.
  platform::RegistryStore::replaceInstance({});
}

TEST(FixedDrivesTest, MountPointsOfBlockDevices) {
  // The root comes first although its line is fourth, /home is listed once, \040 becomes a space,
  // and a device without a mount point is dropped.
  EXPECT_EQ(fixedDriveMounts("proc /proc proc rw 0 0\n"
                             "/dev/vda2 /home ext4 rw 0 0\n"
                             "overlay / overlay rw 0 0\n"
                             "/dev/vda1 / ext4 rw 0 0\n"
                             "tmpfs /tmp tmpfs rw 0 0\n"
                             "/dev/sdb1 /mnt/my\\040disk vfat rw 0 0\n"
                             "/dev/vda2 /home ext4 rw 0 0\n"
                             " /dev/vdb1\t/data ext4 rw 0 0\n"
                             "/dev/vdc1\n"
                             "garbage\n"
                             "/dev/vdd1 /last"),
            (std::vector<std::wstring>{L"/", L"/home", L"/mnt/my disk", L"/data", L"/last"}));
  // An empty table still yields the root.
  EXPECT_EQ(fixedDriveMounts(""), std::vector<std::wstring>{L"/"});
}

}  // namespace
}  // namespace launcher
