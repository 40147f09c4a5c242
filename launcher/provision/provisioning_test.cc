/*
 * Tests the provisioning decision and the build properties it rests on. The decision cases parse
 * properties text, run provisionJvm against a StepLog that stands in for the real steps, and
 * compare the calls made and the VM returned, so no search or download takes place. The remaining
 * tests cover BuildOptions directly: list and size limits, exact switches, and where the
 * properties file is looked for, the last with real files in a temporary folder.
 */
#include "launcher/provision/provisioning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "launcher/temp_folder_for_test.h"
#include "platform/text_file.h"

namespace launcher {
namespace {

// Parses the properties from memory, so a case needs no file on disk.
BuildOptions optionsFrom(std::string_view text) {
  platform::TextInput input(text);
  PropertiesTable table;
  table.read(input);
  return BuildOptions(std::move(table));
}

// Records which steps ran; a step named in `found` yields a VM whose home is
// the step's name.
struct StepLog {
  std::vector<std::wstring> calls;
  std::vector<std::wstring> found;

  // The call is logged before the name is looked up, so a step that yields nothing still appears
  // in the log.
  std::unique_ptr<JVM> step(const std::wstring& name) {
    calls.push_back(name);
    if (std::find(found.begin(), found.end(), name) == found.end()) return nullptr;
    return std::make_unique<J2VM>(JvmVersion(), name, L"Sun", JvmKind::Jre, LaunchSettings{});
  }

  // The callbacks keep a pointer to this log, so it must stay in place for as long as the returned
  // steps are used.
  ProvisioningSteps steps() {
    return {
        .specSearch =
            [this](const std::vector<std::wstring>& names) {
              // The names a.txt and b.txt are logged as files:a.txt:b.txt, which lets a case check
              // both the names and their order.
              std::wstring call = L"files";
              for (const std::wstring& name : names) call += L":" + name;
              return step(call);
            },
        .chooseInstalled = [this] { return step(L"choose"); },
        .findInstalled = [this] { return step(L"find"); },
        .installerJvm = [this] { return step(L"installer"); },
        .installPack = [this](const VmPackSource& source) {
          // The checksum is logged even when it does not apply, so an expected call ending in
          // "nocheck:" also asserts that the checksum text is empty.
          return step(L"pack:" + source.url + L"|" + (source.checksumApplies ? L"check:" : L"nocheck:") +
                      source.checksum);
        },
    };
  }
};

struct DecisionCase {
  // Becomes part of the test's name, so it must be unique in the table and made of characters
  // GoogleTest accepts there, such as letters and digits.
  const char* name;
  std::string properties;
  // The steps that would yield a VM if called. Naming one that must not run makes a case stricter:
  // NoOption offers two searches and still expects no call.
  std::vector<std::wstring> found;
  std::vector<std::wstring> expectedCalls;
  std::wstring expectedVm;  // empty: none
};

// CTest lists each case by its name.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class ProvisioningDecisionTest : public testing::TestWithParam<DecisionCase> {};

TEST_P(ProvisioningDecisionTest, CallsTheStepsOfItsOption) {
  const DecisionCase& c = GetParam();
  StepLog log{.calls = {}, .found = c.found};
  const std::unique_ptr<JVM> vm = provisionJvm(optionsFrom(c.properties), log.steps());
  // Compares the whole sequence, so an extra step, a missing one or a changed order fails the
  // case.
  EXPECT_EQ(log.calls, c.expectedCalls);
  EXPECT_EQ(vm ? vm->home : L"", c.expectedVm);
}

// Here the URL and its checksum share one key prefix, unlike the direct download below.
const std::string kNotFound =
    "build.without.vm.not.found.download.url=http://h/nf.vm\n"
    "build.without.vm.not.found.download.url.md5Checksum.applicable=true\n"
    "build.without.vm.not.found.download.url.md5Checksum.value=abc\n";
// The URL sits under a "direct" key and its checksum under "dont.search" keys; both are needed for
// the expected "check:def".
const std::string kDirect =
    "build.without.vm.direct.download.url=http://h/d.vm\n"
    "build.without.vm.dont.search.download.url.md5Checksum.applicable=true\n"
    "build.without.vm.dont.search.download.url.md5Checksum.value=def\n";

// The cases pin down how values are read as well as which steps run. A number is taken from the
// start of its text, so "11abc" acts as 11 and " 12" as 12, while "x" leads to no step. Switches
// count when written exactly "true". The file count limits the list: with a count of 2 and three
// names present, c.txt is left out, and a count of 0 turns the file search off.
INSTANTIATE_TEST_SUITE_P(
    Options, ProvisioningDecisionTest,
    testing::Values(
        DecisionCase{"NoOption", "", {L"choose", L"find"}, {}, L""},
        DecisionCase{"OptionInOtherCase", "build.option=WithVM\n", {L"installer"}, {}, L""},
        DecisionCase{"WithVmDefaultsTo20Found", "build.option=withvm\n", {L"choose"}, {L"choose"}, L"choose"},
        DecisionCase{"WithVm20FallsBackToOwnVm", "build.option=withvm\nbuild.with.vm.search.option=20\n",
                     {L"installer"}, {L"choose", L"installer"}, L"installer"},
        DecisionCase{"WithVm21NeverSearches", "build.option=withvm\nbuild.with.vm.search.option=21\n",
                     {L"choose", L"installer"}, {L"installer"}, L"installer"},
        DecisionCase{"WithVmOtherValue", "build.option=withvm\nbuild.with.vm.search.option=22\n",
                     {L"choose", L"installer"}, {}, L""},
        DecisionCase{"WithVm20SearchesListedFiles",
                     "build.option=withvm\nbuild.jvmspec.applicable=true\nbuild.jvmspec.total.num=2\n"
                     "build.jvmspec.0=a.txt\nbuild.jvmspec.1=b.txt\nbuild.jvmspec.2=c.txt\n",
                     {}, {L"files:a.txt:b.txt", L"installer"}, L""},
        DecisionCase{"FileListSwitchWithCapitalIsOff",
                     "build.option=withvm\nbuild.jvmspec.applicable=True\nbuild.jvmspec.total.num=1\n", {},
                     {L"choose", L"installer"}, L""},
        DecisionCase{"FileCountZeroIsOff",
                     "build.option=withoutvm\nbuild.jvmspec.applicable=true\nbuild.jvmspec.total.num=0\n", {},
                     {L"find"}, L""},
        DecisionCase{"WithoutVmDefaultsTo10", "build.option=withoutvm\n", {L"find"}, {L"find"}, L"find"},
        DecisionCase{"WithoutVm10NeverDownloads", "build.option=withoutvm\n" + kNotFound, {}, {L"find"}, L""},
        DecisionCase{"WithoutVm11FoundFirst", "build.option=withoutvm\nbuild.without.vm.search.option=11\n" + kNotFound,
                     {L"find"}, {L"find"}, L"find"},
        DecisionCase{"WithoutVm11Downloads", "build.option=withoutvm\nbuild.without.vm.search.option=11abc\n" + kNotFound,
                     {L"pack:http://h/nf.vm|check:abc"}, {L"find", L"pack:http://h/nf.vm|check:abc"},
                     L"pack:http://h/nf.vm|check:abc"},
        DecisionCase{"WithoutVm11SearchesListedFiles",
                     "build.option=withoutvm\nbuild.without.vm.search.option=11\nbuild.jvmspec.applicable=true\n"
                     "build.jvmspec.total.num=1\nbuild.jvmspec.0=x.txt\n" + kNotFound,
                     {}, {L"files:x.txt", L"pack:http://h/nf.vm|check:abc"}, L""},
        DecisionCase{"WithoutVm12LeadingBlank", "build.option=withoutvm\nbuild.without.vm.search.option= 12\n" + kDirect,
                     {L"find"}, {L"pack:http://h/d.vm|check:def"}, L""},
        // The checksum keys of the direct URL are the "dont.search" ones.
        DecisionCase{"WithoutVm12DirectChecksumKeysIgnored",
                     "build.option=withoutvm\nbuild.without.vm.search.option=12\n"
                     "build.without.vm.direct.download.url=http://h/d.vm\n"
                     "build.without.vm.direct.download.url.md5Checksum.applicable=true\n"
                     "build.without.vm.direct.download.url.md5Checksum.value=def\n",
                     {}, {L"pack:http://h/d.vm|nocheck:"}, L""},
        DecisionCase{"ChecksumSwitchInCapitals",
                     "build.option=withoutvm\nbuild.without.vm.search.option=12\n"
                     "build.without.vm.direct.download.url=http://h/d.vm\n"
                     "build.without.vm.dont.search.download.url.md5Checksum.applicable=TRUE\n",
                     {}, {L"pack:http://h/d.vm|nocheck:"}, L""},
        DecisionCase{"WithoutVmNotANumber", "build.option=withoutvm\nbuild.without.vm.search.option=x\n",
                     {L"find"}, {}, L""}),
    [](const testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

// A huge count beside a single name must not produce a list of that length. The bounds of at least
// 2 and fewer than 10 entries leave the exact cut-off open, while the empty second entry shows
// that a missing key within the list gives an empty name.
TEST(BuildOptionsTest, CountsBeyondTheKeysAreNotWalked) {
  const BuildOptions options = optionsFrom(
      "build.jvmspec.applicable=true\nbuild.jvmspec.total.num=2147483647\nbuild.jvmspec.0=a\n");
  const std::vector<std::wstring> names = options.specFileNames();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], L"a");
  EXPECT_EQ(names[1], L"");
  EXPECT_LT(names.size(), 10u);
}

// The permission is off by default, and "True" with a capital does not grant it.
TEST(BuildOptionsTest, UncheckedDownloadNeedsOurKeyExactly) {
  EXPECT_FALSE(optionsFrom("").allowsUncheckedDownload());
  EXPECT_FALSE(optionsFrom("build.without.vm.allow.unchecked.download=True\n").allowsUncheckedDownload());
  EXPECT_TRUE(optionsFrom("build.without.vm.allow.unchecked.download=true\n").allowsUncheckedDownload());
}

TEST(BuildOptionsTest, MaximumPackSizeInMegabytes) {
  EXPECT_EQ(optionsFrom("").maxPackBytes(), kDefaultMaxPackBytes);
  // 3000 megabytes are 3,145,728,000 bytes, more than a signed 32-bit number holds, so this also
  // catches a size computed too narrowly.
  EXPECT_EQ(optionsFrom("build.without.vm.pack.max.megabytes=3000\n").maxPackBytes(), 3000ull << 20);
  // Zero, a negative number and plain text each fall back to the default, so none of them can lift
  // the limit or set it to nothing.
  for (const char* refused : {"0", "-5", "many"})
    EXPECT_EQ(optionsFrom("build.without.vm.pack.max.megabytes=" + std::string(refused) + "\n").maxPackBytes(),
              kDefaultMaxPackBytes)
        << refused;
}

// A launcher name without a suffix, or with .exe in another case, leads to the jvmspecs folder
// beside it.
TEST(BuildPropertiesPathTest, OnlyForTheHostSuffixOrExe) {
  EXPECT_EQ(buildPropertiesPath(FilePath(L"/opt/app/hello"))->path(), L"/opt/app/jvmspecs/jvmspecs.properties");
  EXPECT_EQ(buildPropertiesPath(FilePath(L"/opt/app/hello.EXE"))->path(),
            L"/opt/app/jvmspecs/jvmspecs.properties");
  // The dot belongs to a folder, not to the program's name, and must not be taken for the start of
  // a suffix.
  EXPECT_EQ(buildPropertiesPath(FilePath(L"/opt/my.app/hello"))->path(),
            L"/opt/my.app/jvmspecs/jvmspecs.properties");
  EXPECT_FALSE(buildPropertiesPath(FilePath(L"/opt/app/hello.bin")));
  // The suffix has to match as a whole; beginning with .exe is not enough.
  EXPECT_FALSE(buildPropertiesPath(FilePath(L"/opt/app/hello.exe2")));
}

TEST(BuildOptionsTest, LoadsOnlyAnExistingFile) {
  TempFolderForTest folder;
  const FilePath launcher(folder.path("hello"));
  // The launcher itself is never created here, so the properties file alone makes the difference
  // between this load and the next.
  EXPECT_FALSE(BuildOptions::load(launcher));
  // With Windows line ends, a carriage return left in the value would make the option differ from
  // "withoutvm" and fail the check below.
  folder.file("jvmspecs/jvmspecs.properties", "build.option=withoutvm\r\nbuild.without.vm.search.option=12\r\n");
  const std::optional<BuildOptions> options = BuildOptions::load(launcher);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->option(), L"withoutvm");
  EXPECT_EQ(options->withoutVmSearchOption(), 12);
  // The properties file exists by now, so this refusal comes from the launcher's suffix.
  EXPECT_FALSE(BuildOptions::load(FilePath(folder.path("hello.bin"))));
}

// The bin folder has no jvmspecs folder at first, so loading through the link has to reach the one
// beside the link's target.
TEST(BuildOptionsTest, ThroughALinkTheFilesBesideTheRealProgramAreRead) {
  TempFolderForTest folder;
  folder.file("opt/hello/hello");
  folder.file("opt/hello/jvmspecs/jvmspecs.properties", "build.option=withoutvm\n");
  folder.folder("bin");
  std::filesystem::create_symlink(platform::toUtf8(folder.path("opt/hello/hello")),
                                  platform::toUtf8(folder.path("bin/hello")));
  const std::optional<BuildOptions> options = BuildOptions::load(FilePath(folder.path("bin/hello")));
  ASSERT_TRUE(options);
  EXPECT_EQ(options->option(), L"withoutvm");

  // Files beside the link itself come first.
  folder.file("bin/jvmspecs/jvmspecs.properties", "build.option=withvm\n");
  // Both files exist now and name different options, so the value shows which of them was read.
  EXPECT_EQ(BuildOptions::load(FilePath(folder.path("bin/hello")))->option(), L"withvm");
}

}  // namespace
}  // namespace launcher
