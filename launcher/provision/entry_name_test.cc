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

TEST(EntryNameTest, NamesWithControlCharactersHaveNoSteps) {
  using namespace std::string_literals;
  for (const std::wstring& name : {L"..\0/x"s, L"a\0b"s, L"a\nb"s, L"tab\t"s, L"\x1b[31m"s, L"del\x7f"s})
    EXPECT_FALSE(entryPathSteps(name)) << printableEntryName(name);
  EXPECT_EQ(printableEntryName(L"..\0/a\nb\u00e9"s), "..\\x00/a\\x0ab\xc3\xa9");
  EXPECT_EQ(entryPathSteps(L"caf\u00e9 \u20ac/x"), std::vector<std::string>({"caf\xc3\xa9 \xe2\x82\xac", "x"}));
}

TEST(EntryNameTest, BytesThatAreNotUtf8AreKeptAsTheyAre) {
  struct Case {
    std::string stored;
    std::wstring decoded;
    const char* shown;
  };
  const Case cases[] = {
      {"lib/a\xff", L"lib/a\xdcff", "lib/a\\xff"},
      {"lib/a\xfe", L"lib/a\xdcfe", "lib/a\\xfe"},
      {"caf\xc3\xa9", L"caf\u00e9", "caf\xc3\xa9"},
      {"caf\xe9", L"caf\xdce9", "caf\\xe9"},
      // Cut short, overlong, an encoded surrogate, beyond U+10FFFF: byte by byte.
      {"\xe2\x82", L"\xdce2\xdc82", "\\xe2\\x82"},
      {"\xc0\xaf", L"\xdcc0\xdcaf", "\\xc0\\xaf"},
      {"\xed\xb3\xbf", L"\xdced\xdcb3\xdcbf", "\\xed\\xb3\\xbf"},
      {"\xf4\x90\x80\x80", L"\xdcf4\xdc90\xdc80\xdc80", "\\xf4\\x90\\x80\\x80"},
      {"\xf0\x9f\x98\x80x", L"\U0001F600x", "\xf0\x9f\x98\x80x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeEntryName(c.stored), c.decoded) << c.shown;
    EXPECT_EQ(encodeEntryName(decodeEntryName(c.stored)), c.stored) << c.shown;
    EXPECT_EQ(printableEntryName(decodeEntryName(c.stored)), c.shown);
  }
  // The two names that U+FFFD made one stay two.
  EXPECT_NE(decodeEntryName("lib/a\xff"), decodeEntryName("lib/a\xfe"));
  EXPECT_EQ(entryPathSteps(decodeEntryName("lib/a\xff")), std::vector<std::string>({"lib", "a\xff"}));
}

TEST(EntryNameTest, LinksStayInsideTheBase) {
  struct Case {
    std::vector<std::string> link;
    const char* target;
    bool inside;
  };
  const Case cases[] = {
      {{"lib", "server", "libjsig.so"}, "../libjsig.so", true},
      {{"lib", "server", "x"}, "../../bin/java", true},
      {{"bin", "javac"}, "java", true},
      {{"a"}, "./b/c", true},
      {{"lib", "server", "x"}, "../../../etc/passwd", false},
      {{"x"}, "..", false},
      {{"lib", "jvm.cfg"}, "/etc/java/jvm.cfg", false},
      // ".." after a name: that name may itself be a link to a deeper folder.
      {{"a", "b", "x"}, "up/../..", false},
      {{"a", "x"}, "b/..", false},
      {{"a"}, "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(linkStaysInside(c.link, c.target), c.inside) << c.target;
  // A NUL would end the target early as the system reads it.
  EXPECT_FALSE(linkStaysInside({"a"}, std::string_view("b\0/../..", 8)));
}

}  // namespace
}  // namespace launcher
