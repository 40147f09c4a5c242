#include "launcher/tokenizer.h"

#include <gtest/gtest.h>

#include "launcher/path_list.h"

namespace launcher {
namespace {

using Tokens = std::vector<std::wstring>;

TEST(TokenizerTest, SplitsAtDelimitersWithoutEmptyTokens) {
  struct Case {
    const wchar_t* text;
    const wchar_t* delimiters;
    Tokens tokens;
  };
  const Case cases[] = {
      {L"a;;b;", L";", {L"a", L"b"}},
      {L"  a  b  ", L" ", {L"a", L"b"}},
      {L"", L" ", {}},
      {L"   ", L" ", {}},
      {L";;;", L";", {}},
      {L"  a;b  ", L";", {L"a", L"b"}},    // blanks are trimmed whatever the delimiters
      {L" a ; b ", L";", {L"a ", L" b"}},  // but only at the ends
      {L"\ta\t", L" ", {L"\ta\t"}},        // only blanks are trimmed
      {L"x", L"", {L"x"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tokenizer(c.text, c.delimiters).tokens(), c.tokens) << c.text;
}

TEST(PathTest, ReadsEntriesAndJoinsThemWithTheSeparator) {
  struct Case {
    const wchar_t* text;
    Tokens entries;
    const wchar_t* written;
  };
  // No separator at either end and none doubled: a VM reads an empty class
  // path entry as the current folder.
  const Case cases[] = {
      {L"", {}, L""},
      {L";;", {}, L""},
      {L"a", {L"a"}, L"a"},
      {L"a;b", {L"a", L"b"}, L"a;b"},
      {L";a;;b;", {L"a", L"b"}, L"a;b"},
      {L"lib/a.jar:lib/b.jar;;c", {L"lib/a.jar", L"lib/b.jar", L"c"}, L"lib/a.jar;lib/b.jar;c"},
      {L"/usr/bin:/bin:", {L"/usr/bin", L"/bin"}, L"/usr/bin;/bin"},
  };
  for (const Case& c : cases) {
    const Path path(c.text);
    EXPECT_EQ(static_cast<const Tokens&>(path), c.entries) << c.text;
    EXPECT_EQ(path.toString(), c.written) << c.text;
  }
  EXPECT_EQ(Path(L"a;b").toString(L':'), L"a:b");
  // An empty entry a caller added is left out too.
  Path added(L"a");
  added.push_back(L"");
  added.push_back(L"b");
  EXPECT_EQ(added.toString(L':'), L"a:b");
}

}  // namespace
}  // namespace launcher
