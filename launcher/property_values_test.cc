/*
 * Pins the conversions with one table of inputs and results per test: both flag functions over the
 * same words, integers around the 32-bit limits and sizes around the 64-bit limits.
 */
#include "launcher/property_values.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

TEST(PropertyValuesTest, FlagsAcceptTheirOwnWords) {
  struct Case {
    const wchar_t* value;
    bool flag;
    bool pauseFlag;
  };
  // "t" counts only for flagValue and "yes" only for pauseFlagValue. The leading blank shows that
  // neither function trims.
  const Case cases[] = {
      {L"true", true, true}, {L"TRUE", true, true}, {L"On", true, true}, {L"t", true, false},
      {L"Yes", false, true}, {L"1", false, false},  {L"", false, false}, {L" true", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flagValue(c.value), c.flag) << c.value;
    EXPECT_EQ(pauseFlagValue(c.value), c.pauseFlag) << c.value;
  }
}

TEST(PropertyValuesTest, IntegersReadAsWcstolReadsThem) {
  struct Case {
    const wchar_t* value;
    std::int32_t number;
  };
  // Eleven nines fit 64 bits and are clamped to 32, while the longest number has already saturated
  // before the clamp. The minimum is written as a difference because 2147483648 does not fit a
  // 32-bit int.
  const Case cases[] = {
      {L"42", 42},
      {L"  -7", -7},
      {L"+3x", 3},
      {L"abc", 0},
      {L"", 0},
      {L"5000 ", 5000},
      {L"99999999999", 2147483647},
      {L"-99999999999", -2147483647 - 1},
      {L"99999999999999999999999", 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(integerValue(c.value), c.number) << c.value;
}

TEST(PropertyValuesTest, SizesAreExactByteCounts) {
  struct Case {
    const wchar_t* value;
    std::optional<std::int64_t> bytes;
  };
  // The largest 64-bit number passes because its unit is 1.
  const Case cases[] = {
      {L"512M", 536870912},
      {L"64k", 65536},
      {L"1g", 1},  // only k and m are units
      {L"abc", 0},
      {L"", 0},
      {L"100", 100},
      {L"2048m", 2147483648LL},  // beyond 32 bits, still exact
      {L"-1m", -1048576},
      {L"9223372036854775807", 9223372036854775807LL},
      {L"9007199254740992k", std::nullopt},  // 2^53 KiB overflows 64 bits
      {L"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sizeValue(c.value), c.bytes) << c.value;
}

}  // namespace
}  // namespace launcher
