/*
 * Tests the three readers at their own levels: the PE parser on images built in memory, the
 * release parser on a table of texts, and readVersionInfo on files laid out in a temporary folder.
 * The in-memory tests fix which fields are found and which stay empty. The last test covers what
 * depends on paths: the folder lookup, symbolic links and FIFOs.
 */
#include "platform/version_info.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/pe_fixture.h"

namespace platform {
namespace {

using testing::peImage;
using testing::versionInfo;

using Version = std::array<std::uint16_t, 4>;

TEST(VersionInfoTest, ReadsProductVersionAndCompanyOfAPeImage) {
  // PE32 and PE32+ have optional headers of different sizes, so the data directories lie at
  // different offsets; both layouts must be read.
  for (bool pe32Plus : {false, true}) {
    const auto info = parsePeVersionInfo(
        peImage(versionInfo(1, 8, 0, 3910, u"Oracle Corporation"), pe32Plus, 0x14c));
    ASSERT_TRUE(info) << pe32Plus;
    EXPECT_EQ(info->productVersion, (Version{1, 8, 0, 3910}));
    EXPECT_EQ(info->companyName, L"Oracle Corporation");
  }
}

TEST(VersionInfoTest, CompanyComesOnlyFromTheUsEnglishUnicodeTable) {
  const auto info = parsePeVersionInfo(
      peImage(versionInfo(11, 0, 2, 0, u"IBM Corporation", u"040704b0"), false, 0x14c));
  ASSERT_TRUE(info);
  // The version is still found because it lies in the root block's value, outside the string
  // tables.
  EXPECT_EQ(info->productVersion, (Version{11, 0, 2, 0}));
  EXPECT_EQ(info->companyName, L"");
  // Keys match ignoring case, as VerQueryValueW matches them.
  const auto upper =
      parsePeVersionInfo(peImage(versionInfo(1, 2, 3, 4, u"X", u"040904B0"), false, 0x14c));
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->companyName, L"X");
}

TEST(VersionInfoTest, ImagesWithoutAVersionResourceGiveNothing) {
  EXPECT_FALSE(parsePeVersionInfo(peImage("", false, 0x14c)));
  EXPECT_FALSE(parsePeVersionInfo("MZ"));
  // The literal is split because "E" is a hex digit: written as one, the escape would run on into
  // it.
  EXPECT_FALSE(
      parsePeVersionInfo("\x7f"
                         "ELF"));
  EXPECT_FALSE(parsePeVersionInfo(""));
}

TEST(VersionInfoTest, TruncatedImagesAreReadSafely) {
  const std::string image =
      peImage(versionInfo(1, 8, 0, 1, u"Sun Microsystems, Inc."), true, 0x8664);
  // Steps of 7 put the cut at every remainder modulo 4, so aligned and unaligned ends both occur.
  for (std::size_t length = 0; length < image.size(); length += 7) {
    const auto info = parsePeVersionInfo(std::string_view(image).substr(0, length));
    // A cut image may give nothing or no version, but a version it does give must be the full one,
    // not one pieced together from missing bytes.
    if (info && info->productVersion) {
      EXPECT_EQ(info->productVersion, (Version{1, 8, 0, 1}));
    }
  }
}

TEST(VersionInfoTest, ReadsTheJdkReleaseFile) {
  struct Case {
    const char* text;
    bool found;
    std::optional<Version> version;
    const wchar_t* company;
  };
  // In the last two rows neither field is found: JAVA_RUNTIME_VERSION is a different key, and an
  // empty JAVA_VERSION has no leading digit. The result is then nothing, not an empty VersionInfo.
  const Case cases[] = {
      {"IMPLEMENTOR=\"Debian\"\nJAVA_VERSION=\"17.0.15\"\n", true, Version{17, 0, 15, 0}, L"Debian"},
      {"JAVA_VERSION=\"1.8.0_391\"\r\nIMPLEMENTOR=\"Oracle Corporation\"\r\n", true,
       Version{1, 8, 0, 391}, L"Oracle Corporation"},
      {"JAVA_VERSION=\"21\"\n", true, Version{21, 0, 0, 0}, L""},
      {"JAVA_VERSION=\"22-ea\"\n", true, Version{22, 0, 0, 0}, L""},
      // The company stays when the version is missing or is none.
      {"JAVA_RUNTIME_VERSION=\"17.0.15+6\"\nIMPLEMENTOR=\"Debian\"\n", true, std::nullopt, L"Debian"},
      {"JAVA_VERSION=\"unknown\"\nIMPLEMENTOR=\"Eclipse Adoptium\"\n", true, std::nullopt, L"Eclipse Adoptium"},
      {"JAVA_RUNTIME_VERSION=\"17.0.15+6\"\n", false, std::nullopt, L""},
      {"JAVA_VERSION=\"\"\n", false, std::nullopt, L""},
  };
  for (const Case& c : cases) {
    const auto info = parseJdkRelease(c.text);
    ASSERT_EQ(info.has_value(), c.found) << c.text;
    if (!info) continue;
    EXPECT_EQ(info->productVersion, c.version) << c.text;
    EXPECT_EQ(info->companyName, c.company) << c.text;
  }
}

TEST(VersionInfoTest, FindsTheReleaseFileAboveTheExecutableAndThroughLinks) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / "version_info";
  // Leftovers of an earlier run would make create_symlink and mkfifo fail on existing names.
  fs::remove_all(root);
  fs::create_directories(root / "jdk" / "bin");
  fs::create_directories(root / "usr" / "bin");
  // The temporary stream is destroyed at the end of the statement, so the file is written out and
  // closed before it is read back.
  std::ofstream(root / "jdk" / "release") << "JAVA_VERSION=\"11.0.2\"\nIMPLEMENTOR=\"Vendor\"\n";
  std::ofstream(root / "jdk" / "bin" / "java") << "\x7f"
                                                  "ELF";
  // As named, the link leads to usr/release, which does not exist; the JDK is found by the second
  // lookup, on the resolved path.
  fs::create_symlink(root / "jdk" / "bin" / "java", root / "usr" / "bin" / "java");
  std::ofstream(root / "usr" / "bin" / "other") << "#!/bin/sh\n";

  for (const fs::path& executable :
       {root / "jdk" / "bin" / "java", root / "usr" / "bin" / "java"}) {
    const auto info = readVersionInfo(executable.string());
    ASSERT_TRUE(info) << executable;
    EXPECT_EQ(info->productVersion, (Version{11, 0, 2, 0}));
    EXPECT_EQ(info->companyName, L"Vendor");
    // Compares the files themselves, since the same file can be reached under differently spelled
    // paths.
    EXPECT_TRUE(fs::equivalent(info->releaseFile, root / "jdk" / "release")) << info->releaseFile;
  }
  EXPECT_FALSE(readVersionInfo((root / "usr" / "bin" / "other").string()));
  EXPECT_FALSE(readVersionInfo((root / "missing").string()));

  // A FIFO is neither an executable nor a release file to read: nothing
  // blocks waiting for a writer.
  fs::create_directories(root / "fifo-jdk" / "bin");
  // Opening a FIFO for reading normally waits for a writer, so a mistake here would show as a
  // hanging test, not a failed one. This one stands in for the release file, the next for the
  // executable itself.
  ASSERT_EQ(::mkfifo((root / "fifo-jdk" / "release").c_str(), 0600), 0);
  std::ofstream(root / "fifo-jdk" / "bin" / "java") << "\x7f"
                                                       "ELF";
  EXPECT_FALSE(readVersionInfo((root / "fifo-jdk" / "bin" / "java").string()));
  ASSERT_EQ(::mkfifo((root / "fifo-java").c_str(), 0600), 0);
  EXPECT_FALSE(readVersionInfo((root / "fifo-java").string()));

  const fs::path exe = root / "java.exe";
  std::ofstream(exe, std::ios::binary)
      << peImage(versionInfo(1, 6, 0, 450, u"Sun Microsystems, Inc."), false, 0x14c);
  const auto pe = readVersionInfo(exe.string());
  ASSERT_TRUE(pe);
  EXPECT_EQ(pe->productVersion, (Version{1, 6, 0, 450}));
  EXPECT_EQ(pe->releaseFile, "");  // from the version resource
}

}  // namespace
}  // namespace platform
