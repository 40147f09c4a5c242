/*
 * Checks how one VM is picked from records built by hand, and where the installer's own VM is
 * looked for. machine() supplies the candidates and properties() the three settings that steer the
 * choice; chooseJvm then filters and ranks them. The homes /a to /e only tell the records apart.
 * The secure-folder test uses real folders instead, because that rule examines the disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "launcher/jvm/jvm_search.h"
#include "launcher/temp_folder_for_test.h"
#include "launcher/properties_table.h"
#include "platform/strings.h"

namespace launcher {
namespace {

std::unique_ptr<JVM> record(std::wstring home, JvmVersion version, JvmKind kind, int architecture) {
  auto vm = std::make_unique<J2VM>(version, std::move(home), L"Sun", kind, LaunchSettings{});
  // The constructor takes no architecture and leaves it 0, so it is set here.
  vm->architecture = architecture;
  return vm;
}

// The order matters: the cases with "0" expect the first match in this order, and /a and /e tie so
// that the last of equals can be told from the first.
JvmList machine() {
  JvmList list;
  list.push_back(record(L"/a", JvmVersion(17, 0, 2), JvmKind::Jdk, 1));
  list.push_back(record(L"/b", JvmVersion(11, 0, 0), JvmKind::Jre, 1));
  list.push_back(record(L"/c", JvmVersion(8, 0, 191), JvmKind::Jre, 0));
  // The highest version is 32-bit on purpose: with selector 0 or 2 it would win if versions were
  // compared before architectures.
  list.push_back(record(L"/d", JvmVersion(21, 0, 0), JvmKind::Jdk, 0));
  list.push_back(record(L"/e", JvmVersion(17, 0, 2), JvmKind::Jdk, 1));  // ranks equal to /a
  return list;
}

PropertiesTable properties(const wchar_t* validVms, const wchar_t* high, const wchar_t* selector) {
  PropertiesTable table;
  table.set(L"ruk.nl.valid.vm.list", validVms);
  table.set(L"ruk.nl.jvm.high", high);
  table.set(L"ruk.nl.win32.java.launcher.platform", selector);
  return table;
}

TEST(JvmChoiceTest, ChoosesByListSelectorAndRank) {
  struct Case {
    const wchar_t* validVms;
    const wchar_t* high;
    const wchar_t* selector;
    const wchar_t* home;
  };
  // Worked through for "1.8* ALL" with "0": the entry 1.8* takes /c, then ALL adds /a, /b, /d and
  // /e, so /c is first. With "00" the same five are ranked instead: the 64-bit ones beat /c and
  // /d, and /e ties with /a at 17.0.2 and wins as the later.
  const Case cases[] = {
      // Selector 1 takes only 64-bit records; of equal rank the last.
      {L"ALL", L"", L"1", L"/e"},
      {L"JRE", L"", L"1", L"/b"},
      // Selector 3 takes only 32-bit records.
      {L"ALL", L"", L"3", L"/d"},
      // Any other selector takes both, and a 64-bit record outranks every
      // 32-bit one whatever the versions.
      {L"ALL", L"", L"2", L"/e"},
      {L"JDK_J2", L"", L"0", L"/e"},
      // "0": the first record of the result, entries taken in order.
      {L"ALL", L"0", L"1", L"/a"},
      {L"JRE  ALL", L"0", L"2", L"/b"},
      {L"1.8* ALL", L"0", L"2", L"/c"},
      {L"1.8* ALL", L"00", L"2", L"/e"},  // only exactly "0" takes the first
      // Nothing satisfies the list.
      {L"MSJ", L"", L"2", nullptr},
      {L"", L"", L"2", nullptr},
      {L"1.8*", L"", L"1", nullptr},  // the only 1.8 is 32-bit
  };
  for (const Case& c : cases) {
    // Built anew for each case, since chooseJvm writes the settings into the records it is given.
    JvmList list = machine();
    LaunchSettings settings;
    settings.mainClass = L"app.Main";
    std::unique_ptr<JVM> chosen = chooseJvm(list, properties(c.validVms, c.high, c.selector), settings);
    // A missing choice becomes text, so one comparison serves both outcomes and a failure prints
    // readably.
    const std::wstring home = chosen ? chosen->home : L"(none)";
    EXPECT_EQ(home, c.home ? c.home : L"(none)") << c.validVms << " high=" << c.high << " selector=" << c.selector;
    if (chosen) {
      EXPECT_EQ(chosen->settings.mainClass, L"app.Main");
    }
  }
}

TEST(JvmChoiceTest, RankAcrossArchitectures) {
  auto old64 = record(L"/old64", JvmVersion(8, 0, 0), JvmKind::Jre, 1);
  auto new32 = record(L"/new32", JvmVersion(21, 0, 0), JvmKind::Jre, 0);
  // Here the preferred architecture also has the higher version; in the next call the preference
  // has to overrule it, 8 on 64 bits beating 21 on 32.
  EXPECT_EQ(highestRankedJvm({old64.get(), new32.get()}, true)->home, L"/new32");
  EXPECT_EQ(highestRankedJvm({new32.get(), old64.get()}, false)->home, L"/old64");
}

TEST(JvmChoiceTest, UnsecuredHomesDroppedWhenElevated) {
  if (::geteuid() != 0) GTEST_SKIP() << "the secure-folder rule applies to root only";
  TempFolderForTest temp;
  // Opened to everyone by chmod, whose mode the umask does not narrow.
  const std::wstring open = temp.folder("open");
  ::chmod(platform::toUtf8(open).c_str(), 0777);
  const std::wstring closed = temp.folder("closed");
  const std::wstring missing = temp.path("missing");  // cannot be examined: 200, kept
  // With "true" the open 17 is dropped and the missing 12 beats the closed 11, which shows that a
  // home that cannot be examined is kept. "TRUE" and the empty value leave the rule off, so the
  // open 17 wins.
  for (const auto& [check, home] : {std::pair{L"true", missing}, {L"TRUE", open}, {L"", open}}) {
    JvmList list;
    list.push_back(record(closed, JvmVersion(11, 0, 0), JvmKind::Jdk, 1));
    list.push_back(record(open, JvmVersion(17, 0, 0), JvmKind::Jdk, 1));
    list.push_back(record(missing, JvmVersion(12, 0, 0), JvmKind::Jdk, 1));
    PropertiesTable table = properties(L"ALL", L"", L"1");
    table.set(L"ruk.nl.designer.jvm.securefolder.check", check);
    std::unique_ptr<JVM> chosen = chooseJvm(list, table, LaunchSettings{});
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->home, home) << check;
  }
}

// The files are created against the order of the search, so each new one has to win over those
// already there.
TEST(InstallerJvmTest, FirstOfTheFourPlaces) {
  TempFolderForTest temp;
  EXPECT_EQ(installerJvmPath(temp.path()), L"");
  temp.file("Windows_Pure_64_Bit/resource/jre/bin/java");
  EXPECT_EQ(installerJvmPath(temp.path()), temp.path("Windows_Pure_64_Bit/resource/jre/bin/java"));
  temp.file("Windows/resource/jre/jre/bin/java");
  EXPECT_EQ(installerJvmPath(temp.path()), temp.path("Windows/resource/jre/jre/bin/java"));
  temp.file("Windows/resource/jre/bin/java");
  EXPECT_EQ(installerJvmPath(temp.path()), temp.path("Windows/resource/jre/bin/java"));
}

}  // namespace
}  // namespace launcher
