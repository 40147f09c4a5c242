/*
 * Checks what examineClassPathFile reports for files made in a temporary folder: the kind, the
 * identity, the manifest bytes, and the error for an oversized manifest. Tests that expect a
 * record go through the fixture's examine, which fails the test when none comes back. The
 * oversized case calls the function directly, because there an empty result is the expected one.
 */
#include "launcher/jvm/class_path_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "launcher/provision/zip_fixture_for_test.h"
#include "launcher/temp_folder_for_test.h"
#include "platform/strings.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

class ClassPathFileTest : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return platform::toUtf8(folder_.path(name)); }

  // A lookup without a result is reported with its error text but does not end the test: the
  // caller goes on with a default record, whose kind is kMissing.
  ClassPathFile examine(const std::string& name) {
    error_.clear();
    std::optional<ClassPathFile> file = examineClassPathFile(path(name), &error_);
    EXPECT_TRUE(file) << error_;
    return file.value_or(ClassPathFile{});
  }

  TempFolderForTest folder_;
  std::string error_;
};

TEST_F(ClassPathFileTest, AJarsManifest) {
  const std::string manifest = "Manifest-Version: 1.0\r\nClass-Path: fontbox2.jar commons-logging.jar\r\n\r\n";
  writeZipForTest(path("deps.jar"), {unixFile("META-INF/", ""), unixFile("META-INF/MANIFEST.MF", manifest),
                                     unixFile("a/B.class", "\xca\xfe\xba\xbe")});
  const ClassPathFile file = examine("deps.jar");
  EXPECT_EQ(file.kind, ClassPathFile::Kind::kFile);
  EXPECT_EQ(file.manifest, manifest);
  // SeenFiles in jar_manifest.cc recognises an existing file by this pair, so both numbers must be
  // the ones stat gives.
  struct stat status {};
  ASSERT_EQ(::stat(path("deps.jar").c_str(), &status), 0);
  EXPECT_EQ(file.inode, status.st_ino);
  EXPECT_EQ(file.device, status.st_dev);
}

TEST_F(ClassPathFileTest, FilesWithoutAManifest) {
  writeZipForTest(path("plain.jar"), {unixFile("a/B.class", "x")});
  // The entry name is matched with its case, so this archive counts as having no manifest.
  writeZipForTest(path("lower.jar"), {unixFile("meta-inf/manifest.mf", "Class-Path: x.jar\n")});
  std::ofstream(path("notazip.jar")) << "not a zip archive";
  for (const char* name : {"plain.jar", "lower.jar", "notazip.jar"}) {
    const ClassPathFile file = examine(name);
    EXPECT_EQ(file.kind, ClassPathFile::Kind::kFile) << name;
    EXPECT_FALSE(file.manifest) << name;
  }
  EXPECT_EQ(examine("missing.jar").kind, ClassPathFile::Kind::kMissing);
  fs::create_directories(path("conf"));
  EXPECT_EQ(examine("conf").kind, ClassPathFile::Kind::kFolder);
}

TEST_F(ClassPathFileTest, AFifoIsNeverOpened) {
  ASSERT_EQ(::mkfifo(path("fifo.jar").c_str(), 0600), 0);
  const ClassPathFile file = examine("fifo.jar");  // would wait for a writer if it were opened
  EXPECT_EQ(file.kind, ClassPathFile::Kind::kFile);
  EXPECT_FALSE(file.manifest);
}

TEST_F(ClassPathFileTest, AManifestTooLargeToReadLeavesTheClassPathUnknown) {
  // 67108865 bytes, one over the bound; exactly 64 MiB would still be read.
  writeZipForTest(path("signed.jar"), {unixFile("META-INF/MANIFEST.MF", std::string(kMaxManifestBytes + 1, 'x'))});
  EXPECT_FALSE(examineClassPathFile(path("signed.jar"), &error_));
  EXPECT_EQ(error_, "the manifest of " + path("signed.jar") + " is larger than 64 MiB");
}

}  // namespace
}  // namespace launcher
