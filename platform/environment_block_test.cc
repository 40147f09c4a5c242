/*
 * Checks reference expansion against a fixed set of variables, and the environment snapshot
 * against the real process environment.
 */
#include "platform/environment_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace platform {
namespace {

TEST(EnvironmentBlockTest, ExpandsReferencesAsExpandEnvironmentStringsDoes) {
  // std::less<> lets find() take the wstring_view directly, without building a wstring for each
  // lookup. SELF holds its own reference, so a second expansion of values would show.
  const std::map<std::wstring, std::wstring, std::less<>> variables = {
      {L"HOME", L"/home/u"}, {L"B", L"x"}, {L"EMPTY", L""}, {L"SELF", L"%SELF%"}};
  const EnvironmentLookup lookup = [&](std::wstring_view name) -> std::optional<std::wstring> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
  struct Case {
    const wchar_t* text;
    const wchar_t* expanded;
  };
  const Case cases[] = {
      {L"%HOME%/bin", L"/home/u/bin"},
      {L"%home%", L"%home%"},  // names are case-sensitive here
      {L"%MISSING%B%", L"%MISSING%B%"},
      {L"%%B%", L"%%B%"},
      {L"a%EMPTY%b", L"ab"},
      {L"50%", L"50%"},
      {L"%B%%B%", L"xx"},
      {L"%SELF%", L"%SELF%"},  // values are not expanded again
      {L"", L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(expandEnvironmentStrings(c.text, lookup), c.expanded) << c.text;
}

TEST(EnvironmentBlockTest, SnapshotHoldsTheProcessEnvironment) {
  ::setenv("RUK_BLOCK_TEST", "v\xc3\xa9", 1);
  // The two UTF-8 bytes set above must arrive as the single character U+00E9. The block owns its
  // texts, so removing the variable afterwards does not affect it.
  const auto block = environmentBlock();
  EXPECT_NE(std::find(block.begin(), block.end(), L"RUK_BLOCK_TEST=v\u00e9"), block.end());
  ::unsetenv("RUK_BLOCK_TEST");
}

}  // namespace
}  // namespace platform
