#include "launcher/jvm/verify_run.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

TEST(VerifyRunTest, ValuePatterns) {
  struct Case {
    const wchar_t* line;
    const wchar_t* pattern;
    bool matches;
  };
  const Case cases[] = {
      {L"1.8.0_191", L"1.8...", true},
      {L"1.8.0_191", L"1.8*", true},
      {L"", L"*", true},
      {L"anything", L"*", true},
      {L"1.7.0_80", L"1.8*", false},
      {L"Oracle Corporation", L"Oracle*Corp*", true},  // text before the first "*"
      {L"1.8", L"1.8.0...", false},
      {L"17.0.15", L"17.0.15", true},
      {L"17.0.15\r", L"17.0.15", false},  // a carriage return stays part of the line
      {L"oracle", L"Oracle", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(propertyValueMatches(c.line, c.pattern), c.matches) << c.line << " vs " << c.pattern;
}

TEST(VerifyRunTest, OutputComparison) {
  const JvmPropertyTable properties = {{L"java.vendor", L"Oracle*"}, {L"java.version", L"1.8..."}};
  struct Case {
    const wchar_t* output;
    bool accepted;
  };
  const Case cases[] = {
      // Banner, then one line per property in the names' order.
      {L"Verify 1.0\n Oracle Corporation\n1.8.0_191\n", true},
      {L"\r\n  Verify\nOracle Corporation\n1.8.0_191", true},
      // No banner: the first value is taken for it.
      {L"Oracle Corporation\n1.8.0_191\n", false},
      {L"", false},
      {L"Verify only, no line feed", false},
      {L"Verify\n", false},  // trimmed to one line
      {L"Verify\nOracle Corporation\n1.7.0_80\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(verifyOutputMatches(c.output, properties), c.accepted) << c.output;
  // Fewer lines than properties: the last line answers for all the rest.
  EXPECT_TRUE(verifyOutputMatches(L"Verify\n1.8.0_191\n", {{L"a", L"1.8*"}, {L"b", L"1.8..."}, {L"c", L"*"}}));
  EXPECT_FALSE(verifyOutputMatches(L"Verify\nOracle\n", {{L"a", L"Oracle"}, {L"b", L"1.8*"}}));
  EXPECT_TRUE(verifyOutputMatches(L"Verify\nanything\n", {}));
}

}  // namespace
}  // namespace launcher
