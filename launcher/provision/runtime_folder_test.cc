/*
 * Checks the two text parsers against fixed strings, then drives RuntimeFolder on real files and
 * links in a temporary folder. The file tests share one path: newGeneration names a folder, the
 * fixture fills it, switchTo points the runtime link at it, and removeUnused clears what is no
 * longer needed. Results are read back from the disk, as link targets and folder listings, not
 * from the object. The order matters, since a generation's number depends on which generations
 * exist when it is named.
 */
#include "launcher/provision/runtime_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "launcher/temp_folder_for_test.h"
#include "platform/strings.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

TEST(RuntimeFolderTest, GenerationNames) {
  struct Case {
    const char* name;
    std::optional<unsigned> number;
  };
  // Nine digits always fit a 32-bit unsigned, whose largest value is 4294967295, while ten may
  // not. So 999999999 is the last number accepted and 1000000000 the first refused.
  const Case cases[] = {
      {"jre.1", 1u},
      {"jre.42", 42u},
      {"jre.999999999", 999999999u},
      {"jre.1000000000", std::nullopt},
      {"jre", std::nullopt},
      {"jre.", std::nullopt},
      {"jre.01", std::nullopt},
      {"jre.0", std::nullopt},
      {"jre.1a", std::nullopt},
      {"jre.link", std::nullopt},
      {"jrex.1", std::nullopt},
      {"jdk.1", std::nullopt},
      {"jre-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(runtimeGeneration("jre", c.name), c.number) << c.name;
}

TEST(RuntimeFolderTest, MappedFilesBelowAFolder) {
  // The sample mixes a padded path, an anonymous mapping without a path, a path holding a space
  // and followed by the kernel's " (deleted)", and the bracketed name of a stack. Splitting at
  // blanks would cut "/srv/x y" short.
  const std::string maps =
      "55d0c0a00000-55d0c0a01000 r--p 00000000 fe:00 1234                       "
      "/opt/app/Windows/resource/jre.2/bin/java\n"
      "7f1c2b000000-7f1c2b021000 rw-p 00000000 00:00 0 \n"
      "7f1c2c000000-7f1c2d000000 r--s 00000000 fe:00 99                         /srv/x y/jre.3/lib/modules (deleted)\n"
      "7ffd5a9e0000-7ffd5aa01000 rw-p 00000000 00:00 0                          [stack]\n";
  EXPECT_TRUE(mapsFileBelow(maps, "/opt/app/Windows/resource/jre.2"));
  EXPECT_TRUE(mapsFileBelow(maps, "/srv/x y/jre.3"));
  EXPECT_FALSE(mapsFileBelow(maps, "/opt/app/Windows/resource/jre.1"));
  EXPECT_FALSE(mapsFileBelow(maps, "/opt/app/Windows/resource/jre"));  // jre.2 is another folder
  // A mapped file is not below itself: only a path that goes on after the folder's name and a '/'
  // counts.
  EXPECT_FALSE(mapsFileBelow(maps, "/opt/app/Windows/resource/jre.2/bin/java"));
  EXPECT_FALSE(mapsFileBelow(maps, "[stack]"));
  EXPECT_FALSE(mapsFileBelow("", "/opt"));
}

class RuntimeFolderFilesTest : public testing::Test {
 protected:
  fs::path resource() const { return platform::toUtf8(folder_.path()); }
  fs::path jre() const { return resource() / "jre"; }

  // A generation folder holding one file, as an unpacked pack would.
  std::string unpack(const RuntimeFolder& runtime, const std::string& file) const {
    // The number is only taken once the folder exists, so two calls without creating it in between
    // would give the same name.
    const std::string generation = runtime.newGeneration();
    fs::create_directories(fs::path(generation) / "bin");
    std::ofstream(fs::path(generation) / "bin" / file) << file;
    return generation;
  }

  // Comparing the whole listing also catches strays such as a leftover jre.link. The set makes the
  // order in which the directory is read irrelevant.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(resource())) found.insert(entry.path().filename().string());
    return found;
  }

  TempFolderForTest folder_;
  std::string error_;
};

TEST_F(RuntimeFolderFilesTest, EachPackReplacesTheLastWhole) {
  // With the '/' at the end, the generation must still be named beside the runtime folder, not
  // inside it.
  const RuntimeFolder runtime(jre().string() + "/");
  EXPECT_EQ(runtime.newGeneration(), (resource() / "jre.1").string());
  ASSERT_TRUE(runtime.switchTo(unpack(runtime, "javac"), &error_)) << error_;
  // The target is compared as written: a bare name, relative to the link's own folder.
  EXPECT_EQ(fs::read_symlink(jre()), "jre.1");
  EXPECT_TRUE(fs::exists(jre() / "bin" / "javac"));

  ASSERT_TRUE(runtime.switchTo(unpack(runtime, "java"), &error_)) << error_;
  EXPECT_EQ(fs::read_symlink(jre()), "jre.2");
  EXPECT_FALSE(fs::exists(jre() / "bin" / "javac"));
  EXPECT_EQ(names(), std::set<std::string>({"jre", "jre.1", "jre.2"}));
  runtime.removeUnused();
  EXPECT_EQ(names(), std::set<std::string>({"jre", "jre.2"}));
  EXPECT_EQ(runtime.newGeneration(), (resource() / "jre.3").string());
}

TEST_F(RuntimeFolderFilesTest, AGenerationAProcessMapsAFileFromStays) {
  const RuntimeFolder runtime(jre().string());
  const std::string first = unpack(runtime, "java");
  ASSERT_TRUE(runtime.switchTo(first, &error_)) << error_;
  ASSERT_TRUE(runtime.switchTo(unpack(runtime, "java"), &error_)) << error_;

  // This process maps a file of the first, as a Java running from it maps its
  // libraries and modules.
  const int fd = ::open((fs::path(first) / "bin" / "java").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // A mapping outlasts the close of its descriptor, so from here the mapping alone ties this
  // process to the file. The length 4 is the file's size, as unpack writes its name, "java", into
  // it.
  void* mapped = ::mmap(nullptr, 4, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  ASSERT_NE(mapped, MAP_FAILED);
  runtime.removeUnused();
  EXPECT_TRUE(fs::exists(fs::path(first) / "bin" / "java"));
  ::munmap(mapped, 4);
  runtime.removeUnused();
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(fs::read_symlink(jre()), "jre.2");
}

TEST_F(RuntimeFolderFilesTest, ARealFolderIsRetiredAsAGeneration) {
  fs::create_directories(jre() / "bin");
  std::ofstream(jre() / "bin" / "javac") << "from a runtime unpacked in place";
  const RuntimeFolder runtime(jre().string());
  // unpack runs before the switch, while no generation exists, so the new runtime becomes jre.1
  // and the retired folder jre.2. The higher number is therefore not always the current runtime;
  // only the link tells.
  ASSERT_TRUE(runtime.switchTo(unpack(runtime, "java"), &error_)) << error_;
  EXPECT_EQ(fs::read_symlink(jre()), "jre.1");
  EXPECT_EQ(names(), std::set<std::string>({"jre", "jre.1", "jre.2"}));
  EXPECT_TRUE(fs::exists(resource() / "jre.2" / "bin" / "javac"));
  runtime.removeUnused();
  EXPECT_EQ(names(), std::set<std::string>({"jre", "jre.1"}));
}

TEST_F(RuntimeFolderFilesTest, WhatAKilledLauncherLeftIsRemoved) {
  const RuntimeFolder runtime(jre().string());
  ASSERT_TRUE(runtime.switchTo(unpack(runtime, "java"), &error_)) << error_;
  // A generation half made, a link at the temporary name, and a link planted
  // as a generation, which is removed and not followed.
  unpack(runtime, "half");
  fs::create_symlink("jre.1", resource() / "jre.link");
  fs::create_directories(resource() / "elsewhere");
  std::ofstream(resource() / "elsewhere" / "keep") << "keep";
  // Following this link during removal would delete the "keep" file outside the generation.
  fs::create_directory_symlink(resource() / "elsewhere", resource() / "jre.7");
  runtime.removeUnused();
  EXPECT_EQ(names(), std::set<std::string>({"jre", "jre.1", "elsewhere"}));
  EXPECT_TRUE(fs::exists(resource() / "elsewhere" / "keep"));

  // A folder at the temporary name (a real folder exchanged, its launcher
  // killed before it was renamed) is a generation like the others.
  fs::create_directories(resource() / "jre.link" / "bin");
  // The folder occupies the name the new link needs, so the switch must cope with it first. With
  // jre.7 gone the highest number is 1, which makes the new generation jre.2.
  ASSERT_TRUE(runtime.switchTo(unpack(runtime, "java"), &error_)) << error_;
  EXPECT_EQ(fs::read_symlink(jre()), "jre.2");
  runtime.removeUnused();
  EXPECT_EQ(names(), std::set<std::string>({"jre", "jre.2", "elsewhere"}));
}

TEST_F(RuntimeFolderFilesTest, AFailedSwitchLeavesTheRuntimeAsItWas) {
  // The parent does not exist, so making the temporary link already fails, before any rename.
  const RuntimeFolder runtime((resource() / "missing" / "jre").string());
  EXPECT_FALSE(runtime.switchTo((resource() / "missing" / "jre.1").string(), &error_));
  EXPECT_NE(error_.find("cannot make the link"), std::string::npos) << error_;
}

}  // namespace
}  // namespace launcher
