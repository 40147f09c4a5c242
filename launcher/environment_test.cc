/*
 * Builds small tables from literal blocks to check parsing, expansion and the choice of the path
 * variable, then checks the process-wide table against the real environment. Only the last test
 * depends on state outside its own objects.
 */
#include "launcher/environment.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

TEST(EnvironmentTest, BuildsTheTableFromTheBlock) {
  // "A" is set twice and ends as "3", while "NOVALUE" has no "=" and gets an empty value.
  const Environment environment({L"B=2", L"A=1", L"=C:=C:\\dir", L"A=3", L"EQ=x=y", L"NOVALUE"});
  const Environment::Table expected = {
      {L"", L"C:=C:\\dir"}, {L"A", L"3"}, {L"B", L"2"}, {L"EQ", L"x=y"}, {L"NOVALUE", L""}};
  EXPECT_EQ(environment.table(), expected);

  std::vector<std::wstring> order;
  environment.forEach(
      [&](const std::wstring& name, const std::wstring&) { order.push_back(name); });
  EXPECT_EQ(order, (std::vector<std::wstring>{L"", L"A", L"B", L"EQ", L"NOVALUE"}));
}

TEST(EnvironmentTest, GetExpandsReferencesAndLooksUpExactNames) {
  const Environment environment({L"JAVA_HOME=/opt/jdk", L"JAVA=%JAVA_HOME%/bin/java", L"Lower=x"});
  EXPECT_EQ(environment.get(L"JAVA"), L"/opt/jdk/bin/java");
  EXPECT_EQ(environment.get(L"lower"), L"");
  EXPECT_EQ(environment.get(L"MISSING"), L"");
  // Names are case-sensitive: "%Lower%" becomes "x", but "%lower%" matches nothing and stays in
  // the text.
  EXPECT_EQ(environment.expand(L"%Lower%-%lower%"), L"x-%lower%");
}

TEST(EnvironmentTest, PathIsTheFirstVariableNamedPathInAnyCase) {
  struct Case {
    std::vector<std::wstring> block;
    std::vector<std::wstring> entries;
  };
  // "PATHEXT" is not taken for the path, so that row yields no entries. Both ":" and ";" separate
  // entries.
  const Case cases[] = {
      {{L"PATH=/usr/bin:/bin"}, {L"/usr/bin", L"/bin"}},
      {{L"path=/b", L"Path=/a"}, {L"/a"}},  // "Path" sorts before "path"
      {{L"PaTh=/x;/y"}, {L"/x", L"/y"}},
      {{L"PATHEXT=.exe"}, {}},
      {{L"BIN=/opt/bin", L"PATH=%BIN%:/bin"}, {L"/opt/bin", L"/bin"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<const std::vector<std::wstring>&>(Environment(c.block).path()),
              c.entries);
}

TEST(EnvironmentTest, InstanceIsASnapshotOfTheProcessEnvironment) {
  ::setenv("RUK_ENV_TEST", "snap", 1);
  // The first call in the process takes the snapshot, so the variable must be set before it, and
  // no earlier test in the same run may call instance().
  Environment& environment = Environment::instance();
  EXPECT_EQ(&environment, &Environment::instance());
  ::setenv("RUK_ENV_TEST", "later", 1);
  EXPECT_EQ(environment.get(L"RUK_ENV_TEST"), L"snap");
}

}  // namespace
}  // namespace launcher
