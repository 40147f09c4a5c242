#include "launcher/jvm/jar_manifest.h"

#include <gtest/gtest.h>

#include <map>

namespace launcher {
namespace {

using namespace std::string_literals;

TEST(JarManifestTest, ClassPathValueAsTheVmReadsIt) {
  struct Case {
    std::string manifest;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"Manifest-Version: 1.0\nClass-Path: fontbox2.jar commons-logging.jar\n", "fontbox2.jar commons-logging.jar"},
      {"Manifest-Version: 1.0\r\nClass-Path: a.jar\r\n\r\n", "a.jar"},
      // Continuation lines: a line break followed by one blank goes.
      {"Class-Path: lib/fontbox2.jar lib/commons-logg\n ing.jar lib/x.jar\n",
       "lib/fontbox2.jar lib/commons-logging.jar lib/x.jar"},
      {"Class-Path: a.jar\r\n  b.jar\r\n", "a.jar b.jar"},
      {"Class-Path: a\n b\n c.jar\n", "abc.jar"},
      // The last line wins, in any section.
      {"Class-Path: first.jar\n\nName: x/\nClass-Path: second.jar\n", "second.jar"},
      // Exactly "Class-Path: " at the start of a line.
      {"class-path: a.jar\n", std::nullopt},
      {"Class-Path:a.jar\n", std::nullopt},
      {"X-Class-Path: a.jar\n", std::nullopt},
      {" Class-Path: a.jar\n", std::nullopt},
      {"Class-Path: \n", ""},
      {"Class-Path:  a.jar\n", " a.jar"},
      // A line without its line break is not read; nor is anything after a NUL.
      {"Class-Path: a.jar", std::nullopt},
      {"Class-Path: a.jar\nClass-Path: b.jar", "a.jar"},
      {"Class-Path: a.jar\0\nClass-Path: b.jar\n"s, std::nullopt},
      {"Class-Path: a.jar\n\0Class-Path: b.jar\n"s, "a.jar"},
      // A CR alone ends no line and stays in the value.
      {"Class-Path: a.jar\rClass-Path: b.jar\n", "a.jar\rClass-Path: b.jar"},
      {"Class-Path: a.jar\r\r\n", "a.jar\r"},
      // A removal that forms a new continuation with the text before it is
      // not removed again: a.jar and b.jar are not joined.
      {"Class-Path: a.jar\n\n  b.jar\n", "a.jar"},
      // A blank line ends no section: the next line continues it.
      {"X: y\n\n Class-Path: b.jar\n", "b.jar"},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(manifestClassPath(c.manifest), c.value) << c.manifest;
}

TEST(JarManifestTest, NamesAreSplitAtSingleBlanks) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(manifestClassPathNames("fontbox2.jar commons-logging.jar"), Names({"fontbox2.jar", "commons-logging.jar"}));
  EXPECT_EQ(manifestClassPathNames("  a.jar   b.jar "), Names({"a.jar", "b.jar"}));
  EXPECT_EQ(manifestClassPathNames("a.jar\tb.jar"), Names({"a.jar\tb.jar"}));
  EXPECT_EQ(manifestClassPathNames(""), Names());
  EXPECT_EQ(manifestClassPathNames("   "), Names());
}

TEST(JarManifestTest, NamesAreTakenAfterTheFolderOfTheJarAsWritten) {
  struct Case {
    const char* jar;
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"/opt/app/lib/deps.jar", "fontbox2.jar", "/opt/app/lib/fontbox2.jar"},
      {"/opt/app/lib/deps.jar", "../ext/x.jar", "/opt/app/lib/../ext/x.jar"},
      {"/opt/app/lib/deps.jar", "/abs/x.jar", "/opt/app/lib//abs/x.jar"},
      {"/opt/app/lib/deps.jar", "file:/abs/x.jar", "/opt/app/lib/file:/abs/x.jar"},
      {"/opt/app/lib/deps.jar", "with%20blank.jar", "/opt/app/lib/with%20blank.jar"},
      {"deps.jar", "x.jar", "x.jar"},
      {"/deps.jar", "x.jar", "/x.jar"},
  };
  for (const Case& c : cases) EXPECT_EQ(manifestNamePath(c.jar, c.name), c.path) << c.jar << " " << c.name;
}

// A file tree for the walk: path -> what a lookup finds there.
class FakeFiles {
 public:
  FakeFiles& jar(const std::string& path, const std::string& manifest = "", std::uint64_t inode = 0) {
    ClassPathFile file;
    file.kind = ClassPathFile::Kind::kFile;
    file.inode = inode != 0 ? inode : ++nextInode_;
    if (!manifest.empty()) file.manifest = manifest;
    files_[path] = file;
    return *this;
  }
  FakeFiles& folder(const std::string& path) {
    files_[path].kind = ClassPathFile::Kind::kFolder;
    files_[path].inode = ++nextInode_;
    return *this;
  }
  std::function<ClassPathFile(const std::string&)> lookup() {
    return [this](const std::string& path) {
      looked_.push_back(path);
      const auto found = files_.find(path);
      return found == files_.end() ? ClassPathFile{} : found->second;
    };
  }
  const std::vector<std::string>& looked() const { return looked_; }

 private:
  std::map<std::string, ClassPathFile> files_;
  std::vector<std::string> looked_;
  std::uint64_t nextInode_ = 1000;
};

std::vector<std::string> describe(const std::vector<ManifestNamedFile>& named) {
  std::vector<std::string> lines;
  for (const ManifestNamedFile& file : named) {
    const char* kind = file.kind == ClassPathFile::Kind::kFile     ? "file"
                       : file.kind == ClassPathFile::Kind::kFolder ? "folder"
                                                                   : "missing";
    lines.push_back(file.path + " (" + kind + ", named by " + file.namedBy + ")");
  }
  return lines;
}

TEST(JarManifestTest, TheWalkFollowsManifestsDepthFirstAndTakesEachFileOnce) {
  FakeFiles files;
  files.jar("/app/lib/app.jar", "Class-Path: deps.jar\n")
      .jar("/app/lib/deps.jar", "Class-Path: fontbox2.jar commons-logging.jar conf/ gone.jar\n")
      .jar("/app/lib/fontbox2.jar", "Class-Path: deps.jar ../lib/fontbox2.jar commons-logging.jar\n")
      .jar("/app/lib/commons-logging.jar")
      .folder("/app/lib/conf/")
      .jar("/app/other.jar", "Class-Path: lib/gone.jar lib/app.jar lib/extra.jar\n")
      .jar("/app/lib/extra.jar");
  const auto named = filesNamedByManifests({"/app/lib/app.jar", "/app/other.jar"}, files.lookup());
  ASSERT_TRUE(named);
  EXPECT_EQ(describe(*named), std::vector<std::string>({
                                  "/app/lib/deps.jar (file, named by /app/lib/app.jar)",
                                  "/app/lib/fontbox2.jar (file, named by /app/lib/deps.jar)",
                                  // A name the fake does not know is missing.
                                  "/app/lib/../lib/fontbox2.jar (missing, named by /app/lib/fontbox2.jar)",
                                  "/app/lib/commons-logging.jar (file, named by /app/lib/fontbox2.jar)",
                                  "/app/lib/conf/ (folder, named by /app/lib/deps.jar)",
                                  "/app/lib/gone.jar (missing, named by /app/lib/deps.jar)",
                                  "/app/lib/extra.jar (file, named by /app/other.jar)",
                              }));
}

TEST(JarManifestTest, OneFileUnderTwoNamesIsTakenOnceAndCyclesEnd) {
  FakeFiles files;
  files.jar("/app/a.jar", "Class-Path: b.jar ./a.jar\n", 1)
      .jar("/app/b.jar", "Class-Path: a.jar ./b.jar ././b.jar\n", 2)
      .jar("/app/./a.jar", "Class-Path: ./a.jar\n", 1)
      .jar("/app/./b.jar", "Class-Path: ./b.jar\n", 2)
      .jar("/app/././b.jar", "", 2);
  const auto named = filesNamedByManifests({"/app/a.jar"}, files.lookup());
  ASSERT_TRUE(named);
  EXPECT_EQ(describe(*named), std::vector<std::string>({"/app/b.jar (file, named by /app/a.jar)"}));
}

TEST(JarManifestTest, AManifestOfEndlessNamesEndsTheWalk) {
  std::string many = "Class-Path:";
  for (std::size_t i = 0; i <= kMaxManifestNamedFiles; ++i) many += " x" + std::to_string(i) + ".jar";
  FakeFiles files;
  files.jar("/app/a.jar", many + "\n");
  EXPECT_FALSE(filesNamedByManifests({"/app/a.jar"}, files.lookup()));
  EXPECT_EQ(files.looked().size(), kMaxManifestNamedFiles + 1);

  FakeFiles fewer;
  fewer.jar("/app/a.jar", "Class-Path: x.jar x.jar x.jar\n");
  EXPECT_EQ(filesNamedByManifests({"/app/a.jar"}, fewer.lookup())->size(), 1u);
}

TEST(JarManifestTest, ListedFilesAreNeverNamedAgain) {
  FakeFiles files;
  files.jar("/app/a.jar", "Class-Path: b.jar\n").jar("/app/b.jar", "Class-Path: a.jar\n");
  const auto named = filesNamedByManifests({"/app/a.jar", "/app/b.jar", "/app/missing.jar"}, files.lookup());
  ASSERT_TRUE(named);
  EXPECT_EQ(describe(*named), std::vector<std::string>({"/app/b.jar (file, named by /app/a.jar)"}));
}

}  // namespace
}  // namespace launcher
