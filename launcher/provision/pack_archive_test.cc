#include "launcher/provision/pack_archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "launcher/provision/zip_fixture_for_test.h"
#include "launcher/temp_folder_for_test.h"
#include "platform/strings.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every path below `root`, relative to it.
std::set<std::string> tree(const fs::path& root) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    paths.insert(fs::relative(entry.path(), root).string());
  return paths;
}

// A sandbox with the archive and the base folder side by side, and a folder
// "outside" that no entry may reach.
class PackArchiveTest : public testing::Test {
 protected:
  fs::path root() const { return platform::toUtf8(folder_.path()); }
  fs::path base() const { return root() / "base"; }
  fs::path outside() const { return root() / "outside"; }
  std::string archivePath() const { return (root() / "pack.zip").string(); }

  void SetUp() override { fs::create_directories(outside()); }

  std::unique_ptr<PackArchive> open(const std::vector<ZipEntryForTest>& entries, const ArchiveLimits& limits = {}) {
    writeZipForTest(archivePath(), entries);
    std::unique_ptr<PackArchive> archive = PackArchive::open(archivePath(), &error_, limits);
    if (archive) {
      EXPECT_TRUE(archive->setBaseFolder(base().string(), &error_)) << error_;
    }
    return archive;
  }

  // Unpacks every entry; the results in order.
  std::vector<bool> unpack(const std::vector<ZipEntryForTest>& entries) {
    std::unique_ptr<PackArchive> archive = open(entries);
    EXPECT_TRUE(archive) << error_;
    std::vector<bool> results;
    for (std::size_t i = 0; archive && i < archive->entryCount(); ++i) results.push_back(archive->extract(i, &error_));
    return results;
  }

  // Nothing but the sandbox's own three names outside the base folder.
  void expectNothingOutsideTheBase() {
    EXPECT_EQ(tree(outside()), std::set<std::string>());
    for (const std::string& path : tree(root()))
      EXPECT_TRUE(path == "outside" || path == "pack.zip" || path == "base" || path.starts_with("base/")) << path;
  }

  TempFolderForTest folder_;
  std::string error_;
};

TEST_F(PackArchiveTest, HostileNamesWriteNothingOutsideTheBase) {
  const std::string absolute = (outside() / "absolute").string();
  const std::vector<bool> results = unpack({
      unixFile("../outside/slip1", "x"),
      unixFile("..\\outside\\slip2", "x"),
      unixFile("a/../../outside/slip3", "x"),
      unixFile("a\\..\\..\\outside\\slip4", "x"),
      unixFile(absolute, "x"),
      unixFile("C:\\outside\\drive", "x"),
      unixFile("C:../outside/drive2", "x"),
      unixFile("./../outside/dot", "x"),
      unixFile("..", "x"),
      unixFile("a/..", "x"),
  });
  expectNothingOutsideTheBase();
  // Names that only climb land below the base; ".." and "a/.." are refused.
  EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, true, true, true, true, false, false}));
  for (const char* name : {"slip1", "slip2", "slip3", "slip4", "drive", "drive2", "dot"})
    EXPECT_TRUE(fs::is_regular_file(base() / "outside" / name)) << name;
  EXPECT_TRUE(fs::is_regular_file(base() / absolute.substr(1)));
}

// A stored name may hold bytes the zip writer's C string cannot: the names
// are written with "*" in their place, then the bytes are swapped in the file.
// Longer names go first, so that a shorter one never matches inside them.
void storeNamesWithBytes(const std::string& path, std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string bytes = readFile(path);
  for (const std::string& name : names) {
    std::string placeholder = name;
    std::replace_if(placeholder.begin(), placeholder.end(), [](char c) { return c >= 0 && c < 0x20; }, '*');
    for (std::size_t at = bytes.find(placeholder); at != std::string::npos; at = bytes.find(placeholder, at + 1))
      bytes.replace(at, name.size(), name);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(PackArchiveTest, NamesWithControlCharactersAreRefused) {
  std::ofstream(outside() / "victim") << "keep";
  using namespace std::string_literals;
  const std::vector<std::string> names = {"..\0/outside/victim"s, "..\0/..\0/outside/victim"s, "bin/a\nb"s,
                                          "tab\there"s, "esc\x1b[31m"s};
  std::vector<ZipEntryForTest> entries;
  for (const std::string& name : names) entries.push_back(unixFile(name, "evil"));
  entries.push_back(unixFile("bin/java", "fine"));
  for (ZipEntryForTest& entry : entries)
    std::replace_if(entry.name.begin(), entry.name.end(), [](char c) { return c >= 0 && c < 0x20; }, '*');
  writeZipForTest(archivePath(), entries);
  storeNamesWithBytes(archivePath(), names);

  std::unique_ptr<PackArchive> archive = PackArchive::open(archivePath(), &error_);
  ASSERT_TRUE(archive) << error_;
  ASSERT_TRUE(archive->setBaseFolder(base().string(), &error_)) << error_;
  ASSERT_EQ(archive->entryCount(), names.size() + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_FALSE(archive->extract(i, &error_)) << i;
    EXPECT_TRUE(error_.ends_with(": the name holds a control character")) << error_;
  }
  EXPECT_EQ(error_.find('\x1b'), std::string::npos) << "shown as \\x1b, not sent to the terminal";
  EXPECT_TRUE(archive->extract(names.size(), &error_)) << error_;
  EXPECT_EQ(readFile(outside() / "victim"), "keep");
  EXPECT_EQ(tree(outside()), std::set<std::string>{"victim"});
  EXPECT_EQ(tree(base()), (std::set<std::string>{"bin", "bin/java"}));
}

// Below the name rules: the folder writer takes only steps that the system
// reads as one name each, so no step can end early at a NUL or climb.
TEST_F(PackArchiveTest, NamesThatAreNotUtf8KeepTheirBytes) {
  // Latin-1 names, as a runtime packed on a host with that encoding has them:
  // each lands under its own bytes, none replaces another.
  EXPECT_EQ(unpack({unixFile("lib/a\xff", "first"), unixFile("lib/a\xfe", "second"), unixFile("lib/caf\xe9", "third"),
                    unixFile("lib/caf\xc3\xa9", "fourth")}),
            (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(readFile(base() / "lib" / "a\xff"), "first");
  EXPECT_EQ(readFile(base() / "lib" / "a\xfe"), "second");
  EXPECT_EQ(readFile(base() / "lib" / "caf\xe9"), "third");
  EXPECT_EQ(readFile(base() / "lib" / "caf\xc3\xa9"), "fourth");
  EXPECT_EQ(tree(base()).size(), 5u);
}

TEST_F(PackArchiveTest, EntriesThatWouldLandOnOneNameAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* first;
    const char* second;
    const char* shown;
  };
  const Case cases[] = {
      {"lib/a", "lib\\a", "the entries lib/a and lib\\a both unpack to lib/a"},
      {"bin/java", "bin/java", "the entries bin/java and bin/java both unpack to bin/java"},
      {"x/../lib/b", "lib/b", "the entries x/../lib/b and lib/b both unpack to lib/b"},
      {"lib//c", "./lib/c", "the entries lib//c and ./lib/c both unpack to lib/c"},
      {"lib/\xff", "lib/\xff", "the entries lib/\\xff and lib/\\xff both unpack to lib/\\xff"},
  };
  for (const Case& c : cases) {
    writeZipForTest(archivePath(), {unixFile(c.first, "1"), unixFile(c.second, "2")});
    EXPECT_FALSE(PackArchive::open(archivePath(), &error_)) << c.first;
    EXPECT_EQ(error_, std::string(c.shown) + ", one over the other");
  }
  // A link and a file of one name: the file would have replaced the link.
  writeZipForTest(archivePath(), {unixFile("release", "lib/libjsig.so", 0120777), unixFile("release", "the release")});
  EXPECT_FALSE(PackArchive::open(archivePath(), &error_));
  EXPECT_EQ(error_, "the entries release and release both unpack to release, one over the other");
  EXPECT_FALSE(fs::exists(base()));
  // A folder given twice, or a folder and the files in it, are no collision.
  ZipEntryForTest folder = unixFile("lib/", "", 040755);
  EXPECT_EQ(unpack({folder, folder, unixFile("lib/x", "x")}), (std::vector<bool>{true, true, true}));
}

TEST_F(PackArchiveTest, TheFolderWriterTakesOnlyPlainNames) {
  int code = 0;
  const std::optional<BaseFolder> folder = BaseFolder::open(base().string(), &code);
  ASSERT_TRUE(folder) << code;
  using namespace std::string_literals;
  for (const std::string& step : {".."s, "."s, ""s, "..\0"s, "a/b"s, "../outside"s}) {
    BaseFolder::NewFile file;
    EXPECT_EQ(folder->createFile({step, "x"}, 0644, &file), EINVAL) << step;
    EXPECT_EQ(folder->createFolders({"ok", step}, 0755), EINVAL) << step;
  }
  expectNothingOutsideTheBase();
  EXPECT_EQ(tree(base()), std::set<std::string>());
}

TEST_F(PackArchiveTest, SymbolicLinksAreRecreatedOnlyInsideTheBase) {
  const std::string absolute = (outside() / "target").string();
  const std::vector<bool> results = unpack({
      unixFile("lib/libjsig.so", "library", 0100755),
      unixFile("lib/server/libjsig.so", "../libjsig.so", 0120777),
      unixFile("bin/up", "../..", 0120777),
      unixFile("abs", absolute, 0120777),
      unixFile("mid", "lib/../../outside/target", 0120777),
  });
  EXPECT_EQ(results, (std::vector<bool>{true, true, false, false, false}));
  expectNothingOutsideTheBase();
  EXPECT_EQ(fs::read_symlink(base() / "lib/server/libjsig.so"), "../libjsig.so");
  EXPECT_EQ(readFile(base() / "lib/server/libjsig.so"), "library");
  EXPECT_EQ(readFile(base() / "lib/libjsig.so"), "library");
  for (const char* refused : {"bin/up", "abs", "mid"}) EXPECT_FALSE(fs::exists(fs::symlink_status(base() / refused))) << refused;
}

TEST_F(PackArchiveTest, LinksPlantedAtTheTargetAreNeverFollowed) {
  fs::create_directories(base());
  fs::create_directory_symlink(outside(), base() / "bin");          // a folder link on the way
  fs::create_symlink(outside() / "victim", base() / "release");     // a file link at the name
  std::ofstream(outside() / "hard-victim") << "keep";
  fs::create_hard_link(outside() / "hard-victim", base() / "hard");  // a second name of an outside file

  const std::vector<bool> results = unpack({unixFile("bin/java", "evil", 0100755), unixFile("release", "evil"),
                                            unixFile("hard", "evil")});
  EXPECT_EQ(results, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(tree(outside()), std::set<std::string>{"hard-victim"});
  EXPECT_EQ(readFile(outside() / "hard-victim"), "keep");
  EXPECT_TRUE(fs::is_symlink(base() / "bin"));  // left alone, not written through
  EXPECT_FALSE(fs::is_symlink(base() / "release"));
  EXPECT_EQ(readFile(base() / "release"), "evil");
  EXPECT_EQ(readFile(base() / "hard"), "evil");
}

TEST_F(PackArchiveTest, FoldersAttributesAndTimes) {
  std::string extendedTime("\x55\x54\x05\x00\x01", 5);
  for (int i = 0; i < 4; ++i) extendedTime += static_cast<char>((1600000000u >> (8 * i)) & 0xff);
  ZipEntryForTest stamped = unixFile("jre/stamped", "t");
  stamped.extraField = extendedTime;
  ZipEntryForTest dosTime = unixFile("jre/dos-time", "d");
  std::tie(dosTime.year, dosTime.month, dosTime.day, dosTime.hour, dosTime.minute, dosTime.second) =
      std::tuple(2021, 3, 4, 5, 6, 8);
  const std::vector<bool> results = unpack({
      dosEntry("jre/", "", 0x10),
      unixFile("jre/bin/java", "elf", 0100755),
      dosEntry("jre/lib/readonly.txt", "r", 0x21, 0x0B14),
      stamped,
      dosTime,
  });
  EXPECT_EQ(results, std::vector<bool>(5, true)) << error_;
  EXPECT_EQ(fs::status(base() / "jre").permissions(), fs::perms(0755));
  EXPECT_EQ(fs::status(base() / "jre/bin/java").permissions(), fs::perms(0755) & ~fs::perms(::umask(022)));
  EXPECT_EQ(fs::status(base() / "jre/lib/readonly.txt").permissions(), fs::perms(0444));
  struct stat info {};
  ASSERT_EQ(::stat((base() / "jre/stamped").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 1600000000);
  ASSERT_EQ(::stat((base() / "jre/dos-time").c_str(), &info), 0);
  std::tm local{};
  localtime_r(&info.st_mtime, &local);
  EXPECT_EQ((std::vector<int>{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec}),
            (std::vector<int>{2021, 3, 4, 5, 6, 8}));
  // No half-written file is left under another name.
  EXPECT_EQ(tree(base() / "jre/lib"), std::set<std::string>{"readonly.txt"});
}

TEST_F(PackArchiveTest, AFileInTheWayOfAFolderFailsThatEntry) {
  EXPECT_EQ(unpack({unixFile("lib", "a file"), unixFile("lib/x", "x")}), (std::vector<bool>{true, false}));
  EXPECT_NE(error_.find("lib/x"), std::string::npos) << error_;
}

TEST_F(PackArchiveTest, TooManyEntriesOrBytesAreRefusedBeforeAnythingIsWritten) {
  std::vector<ZipEntryForTest> many;
  for (int i = 0; i < 11; ++i) many.push_back(unixFile("f" + std::to_string(i), "x"));
  EXPECT_FALSE(open(many, {.maxEntries = 10, .maxTotalBytes = 1 << 20}));
  EXPECT_NE(error_.find("10"), std::string::npos) << error_;

  // A bomb: little stored, much declared.
  EXPECT_FALSE(open({unixFile("zeros", std::string(600'000, '\0')), unixFile("more", std::string(600'000, '\0'))},
                    {.maxEntries = 10, .maxTotalBytes = 1'000'000}));
  EXPECT_FALSE(fs::exists(base()));
}

TEST_F(PackArchiveTest, CorruptDataFailsTheEntryAndLeavesNothingAtItsName) {
  std::string noise;
  for (unsigned value = 1; noise.size() < 50'000; value = value * 1103515245 + 12345)
    noise += static_cast<char>(value >> 16);
  writeZipForTest(archivePath(), {unixFile("data", noise)});
  std::string bytes = readFile(archivePath());
  bytes[1000] ^= 0x55;  // inside the (incompressible, so stored) data
  std::ofstream(archivePath(), std::ios::binary) << bytes;
  std::unique_ptr<PackArchive> archive = PackArchive::open(archivePath(), &error_);
  ASSERT_TRUE(archive) << error_;
  ASSERT_TRUE(archive->setBaseFolder(base().string(), &error_));
  EXPECT_FALSE(archive->extract(0, &error_));
  EXPECT_EQ(tree(base()), std::set<std::string>());
}

TEST_F(PackArchiveTest, NotAZipArchive) {
  std::ofstream(archivePath()) << "not a zip";
  EXPECT_FALSE(PackArchive::open(archivePath(), &error_));
  EXPECT_FALSE(PackArchive::open((root() / "missing.zip").string(), &error_));
}

}  // namespace
}  // namespace launcher
