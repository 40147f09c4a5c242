/*
 * Runs the two-stage unpacking on real files in a temporary folder. A test nests the bytes of an
 * inner zip as vm.zip in an outer pack, unpacks it, then checks what is on disk. The fixture
 * creates jvmspecs for the pack but not the parent of the target, so a test that expects success
 * has to create resource first. Failures are judged by what stays behind as well as by the
 * returned value. The removal of leftovers is tested on its own, without unpacking a pack.
 */
#include "launcher/provision/vm_pack_extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "launcher/provision/zip_fixture_for_test.h"
#include "launcher/temp_folder_for_test.h"
#include "platform/strings.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

// The zip writer takes a path, so the archive passes through `scratch`, is read back in binary
// mode and deleted. That way no spare zip is left in the test's folder.
std::string zipBytes(const fs::path& scratch, const std::vector<ZipEntryForTest>& entries) {
  writeZipForTest(scratch.string(), entries);
  std::ifstream in(scratch, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  fs::remove(scratch);
  return bytes.str();
}

class VmPackExtractTest : public testing::Test {
 protected:
  fs::path root() const { return platform::toUtf8(folder_.path()); }
  fs::path pack() const { return root() / "jvmspecs" / "jre.vm"; }
  fs::path target() const { return root() / "resource" / "jre"; }

  void SetUp() override { fs::create_directories(pack().parent_path()); }

  void writePack(const std::vector<ZipEntryForTest>& entries) { writeZipForTest(pack().string(), entries); }

  // The target ends in a slash, the form installVmPack hands over. The console is silent, so a
  // failure shows only in the result.
  bool extract() {
    return extractVmPack(platform::toWide(pack().string()), platform::toWide(target().string()) + L"/",
                         ProvisionConsole(true));
  }

  TempFolderForTest folder_;
};

TEST_F(VmPackExtractTest, BothStagesThenTheIntermediateFolderIsRemoved) {
  fs::create_directories(root() / "resource");
  const std::string vmZip =
      zipBytes(root() / "scratch.zip", {unixFile("bin/java", "#!", 0100755), unixFile("release", "JAVA_VERSION=\"17\"")});
  // The outer stage unpacks every entry, so readme.txt lands in the intermediate folder although
  // nothing reads it afterwards.
  writePack({unixFile("vm.zip", vmZip), unixFile("vm.properties", "x=1"), unixFile("readme.txt", "extra")});
  ASSERT_TRUE(extract());
  EXPECT_TRUE(fs::is_regular_file(target() / "bin" / "java"));
  EXPECT_TRUE(fs::is_regular_file(target() / "release"));
  // Entries beyond the two known ones keep the folder.
  EXPECT_EQ(intermediateFolder(platform::toWide(pack().string())),
            platform::toWide((root() / "jvmspecs" / "downloadIntermediary").string()));
  EXPECT_TRUE(fs::exists(root() / "jvmspecs" / "downloadIntermediary" / "readme.txt"));
  EXPECT_FALSE(fs::exists(root() / "jvmspecs" / "downloadIntermediary" / "vm.zip"));
  EXPECT_FALSE(fs::exists(root() / "jvmspecs" / "downloadIntermediary" / "vm.properties"));
}

TEST_F(VmPackExtractTest, TheIntermediateFolderGoesWhenItIsEmpty) {
  fs::create_directories(root() / "resource");
  // The paths inside vm.zip are kept as they are, so java ends up in jre/bin, the second layout
  // unpackedJavaPath looks for. An empty vm.properties is accepted.
  writePack({unixFile("vm.zip", zipBytes(root() / "scratch.zip", {unixFile("jre/bin/java", "#!", 0100755)})),
             unixFile("vm.properties", "")});
  ASSERT_TRUE(extract());
  EXPECT_TRUE(fs::is_regular_file(target() / "jre" / "bin" / "java"));
  EXPECT_FALSE(fs::exists(root() / "jvmspecs" / "downloadIntermediary"));
}

TEST_F(VmPackExtractTest, AFailedStageLeavesNothingItUnpacked) {
  // The pack itself is a readable zip, so the failure comes from the missing vm.zip and not from
  // opening the archive.
  writePack({unixFile("vm.properties", "x=1"), unixFile("other", "o")});
  EXPECT_FALSE(extract());  // no vm.zip
  EXPECT_FALSE(fs::exists(root() / "jvmspecs" / "downloadIntermediary"));
  EXPECT_FALSE(fs::exists(target()));

  // The runtime's stage fails at its last entry: the files before it go too.
  fs::create_directories(root() / "resource");
  writePack({unixFile("vm.zip", zipBytes(root() / "scratch.zip",
                                         {unixFile("bin/java", "#!", 0100755), unixFile("release", "x"),
                                          unixFile("..", "refused")}))});
  EXPECT_FALSE(extract());
  EXPECT_FALSE(fs::exists(target()));
  EXPECT_FALSE(fs::exists(root() / "jvmspecs" / "downloadIntermediary"));
  // extractVmPack leaves the pack file alone even when it fails; removing it is the caller's task.
  EXPECT_EQ(std::distance(fs::directory_iterator(root() / "jvmspecs"), fs::directory_iterator()), 1);  // the pack
}

// Seven entries are put into jvmspecs and one may remain, so .runtime-incomplete has to go along
// with the packs, the partial pack, the link and the intermediate folder.
TEST_F(VmPackExtractTest, LeftoversOfAKilledRunAreRemoved) {
  const std::wstring folder = platform::toWide(pack().parent_path().string());
  std::ofstream(pack().string() + ".part") << "half a pack";
  std::ofstream(pack()) << "a whole pack, its unpacking killed";
  std::ofstream(root() / "jvmspecs" / "older.vm") << "the pack of another URL";
  std::ofstream(root() / "jvmspecs" / ".runtime-incomplete");
  std::ofstream(root() / "jvmspecs" / "vm-pack.lock");
  fs::create_directories(root() / "jvmspecs" / "downloadIntermediary");
  std::ofstream(root() / "jvmspecs" / "downloadIntermediary" / ".unpack-1-0") << "half a vm.zip";
  fs::create_directories(root() / "elsewhere");
  std::ofstream(root() / "elsewhere" / "keep") << "keep";
  // The link's name matches the packs' pattern while its target lies outside the folder: the link
  // must go and the file it points to must stay.
  fs::create_symlink(root() / "elsewhere" / "keep", root() / "jvmspecs" / "planted.vm");

  removeProvisioningLeftovers(folder);
  EXPECT_EQ(std::distance(fs::directory_iterator(root() / "jvmspecs"), fs::directory_iterator()), 1);  // the lock
  EXPECT_TRUE(fs::exists(root() / "jvmspecs" / "vm-pack.lock"));
  EXPECT_TRUE(fs::exists(root() / "elsewhere" / "keep"));
}

TEST_F(VmPackExtractTest, ALinkAtTheIntermediateFolderIsNotFollowed) {
  fs::create_directories(root() / "resource");
  fs::create_directories(root() / "elsewhere");
  fs::create_directory_symlink(root() / "elsewhere", root() / "jvmspecs" / "downloadIntermediary");
  // The pack is sound and resource exists, which leaves the link as the only reason to fail. Had
  // it been followed, vm.zip would have been written into elsewhere.
  writePack({unixFile("vm.zip", zipBytes(root() / "scratch.zip", {unixFile("bin/java", "#!", 0100755)}))});
  EXPECT_FALSE(extract());
  EXPECT_TRUE(fs::is_empty(root() / "elsewhere"));
}

TEST_F(VmPackExtractTest, UnreadableArchivesFail) {
  std::ofstream(pack()) << "truncated";
  EXPECT_FALSE(extract());
  // Here the outer zip is readable and its vm.zip entry is not an archive, whereas the first pack
  // was no zip at all.
  writePack({unixFile("vm.zip", "not a zip")});
  EXPECT_FALSE(extract());
}

TEST_F(VmPackExtractTest, ATargetWhoseParentIsMissingFails) {
  writePack({unixFile("vm.zip", zipBytes(root() / "scratch.zip", {unixFile("bin/java", "#!")}))});
  EXPECT_FALSE(extract());  // resource/ does not exist: only one level is created
  EXPECT_FALSE(fs::exists(root() / "resource"));
}

}  // namespace
}  // namespace launcher
