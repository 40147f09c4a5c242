#include "launcher/provision/entry_name.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

TEST(EntryNameTest, SanitisedNamesStayBelowTheBase) {
  struct Case {
    const wchar_t* stored;
    const wchar_t* sanitized;
  };
  const Case cases[] = {
      {L"bin/java", L"bin/java"},
      {L"C:\\Windows\\x.dll", L"Windows\\x.dll"},
      {L"a\\..\\..\\b", L"b"},
      {L"/etc/x", L"etc/x"},
      {L"..\\x", L"x"},
      {L"../../../../etc/passwd", L"etc/passwd"},
      {L"//server/share/x", L"server/share/x"},
      {L"C:/../x", L"x"},
      {L"a/b/../c", L"c"},
      {L"a\\../b/..\\c", L"c"},
      {L"x:", L""},
      {L"..", L".."},  // left to the folder steps, which refuse it
      {L"a/..", L"a/.."},
      {L"...\\x", L"...\\x"},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitizeEntryName(c.stored), c.sanitized) << c.stored;
}

TEST(EntryNameTest, FolderStepsRefuseClimbingAndSkipEmptySteps) {
  using Steps = std::vector<std::string>;
  EXPECT_EQ(entryPathSteps(L"bin/java"), Steps({"bin", "java"}));
  EXPECT_EQ(entryPathSteps(L"Windows\\x.dll"), Steps({"Windows", "x.dll"}));
  EXPECT_EQ(entryPathSteps(L"a//./b/"), Steps({"a", "b"}));
  EXPECT_EQ(entryPathSteps(L"lib/\u00e9t\u00e9"), Steps({"lib", "\xc3\xa9t\xc3\xa9"}));
  EXPECT_EQ(entryPathSteps(L""), Steps());
  EXPECT_FALSE(entryPathSteps(L".."));
  EXPECT_FALSE(entryPathSteps(L"a/.."));
  EXPECT_FALSE(entryPathSteps(L"a\\..\\"));
  EXPECT_EQ(entryPathSteps(L"a/..b"), Steps({"a", "..b"}));
}

}  // namespace
}  // namespace launcher
