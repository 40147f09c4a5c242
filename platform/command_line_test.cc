/*
 * Checks splitting, quoting and joining of command lines, first each direction against fixed
 * tables and then both together. Most cases use wide text; a narrow vector at the end runs the
 * char versions of the same templates.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Args = std::vector<std::wstring>;

TEST(CommandLineTest, SplitsWithTheRulesOfCommandLineToArgvW) {
  struct Case {
    const wchar_t* line;
    Args argv;
  };
  // In the case with three quotes in a row, the first closes the quoted part, the second makes it
  // a literal quote and the third opens quoting again, so b is still quoted and the argument is
  // a"b.
  const Case cases[] = {
      {L"", {}},
      {L"   ", {}},
      {L"app.exe", {L"app.exe"}},
      {L"\"C:\\Program Files\\app.exe\" a b", {L"C:\\Program Files\\app.exe", L"a", L"b"}},
      // The program name takes no escapes: a backslash before its closing quote stays.
      {L"\"C:\\dir\\\" x", {L"C:\\dir\\", L"x"}},
      {L"app  a\t\tb  ", {L"app", L"a", L"b"}},
      {L"app \"\"", {L"app", L""}},
      {L"app \"my file\" x", {L"app", L"my file", L"x"}},
      {L"app a\\\\b", {L"app", L"a\\\\b"}},              // backslashes not before a quote stay
      {L"app \"a\\\\\"", {L"app", L"a\\"}},              // 2n backslashes + quote: n, quote toggles
      {L"app a\\\"b", {L"app", L"a\"b"}},                // 2n+1: n and a literal quote
      {L"app a\\\\\\\"b", {L"app", L"a\\\"b"}},
      {L"app \"a\"\"b c\"", {L"app", L"a\"b", L"c"}},     // "" inside quotes: quote, and quoting ends
      {L"app \"a\"\"\"b\"", {L"app", L"a\"b"}},
      {L"app a\"b c\"d", {L"app", L"ab cd"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCommandLine(std::wstring_view(c.line)), c.argv) << c.line;
}

TEST(CommandLineTest, QuotesOnlyWhatNeedsIt) {
  struct Case {
    const wchar_t* arg;
    const wchar_t* quoted;
  };
  // Backslashes alone do not call for quotes. Once quotes are added for a blank, a final backslash
  // has to be doubled, or it would escape the closing quote.
  const Case cases[] = {
      {L"plain", L"plain"},
      {L"C:\\x\\y", L"C:\\x\\y"},
      {L"", L"\"\""},
      {L"my file", L"\"my file\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"C:\\dir with blank\\", L"\"C:\\dir with blank\\\\\""},
      {L"a\\\"b", L"\"a\\\\\\\"b\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quoteArgument(std::wstring_view(c.arg)), c.quoted) << c.arg;
}

TEST(CommandLineTest, JoinAndSplitRoundTrip) {
  const std::vector<Args> vectors = {
      {L"/usr/bin/java", L"-cp", L"/a b/c:/d", L"Main"},
      {L"/opt/my app/java", L"", L"x y", L"q\"uote", L"tail\\", L"back\\\\\"slash", L"\t"},
      {L"prog", L"\u00e9t\u00e9", L"\u65e5\u672c"},
  };
  // Joining comes first because the other order loses detail: two blanks between words come back
  // as one.
  for (const Args& argv : vectors) EXPECT_EQ(splitCommandLine(joinCommandLine(argv)), argv);

  // Covers a blank, inner quotes and an empty last argument, which would vanish if it were not
  // written as "".
  const std::vector<std::string> narrow = {"cmd", "a b", "\"q\"", ""};
  EXPECT_EQ(splitCommandLine(joinCommandLine(narrow)), narrow);
}

}  // namespace
}  // namespace platform
