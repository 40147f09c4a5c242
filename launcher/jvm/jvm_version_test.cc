/*
 * Covers the parsing, ordering and pattern rules of JvmVersion with tables of cases, one row per
 * rule or edge. The included printers make a failed comparison show a version as three numbers.
 * The pattern cases parse their version texts first, so a parsing mistake can show up there as
 * well.
 */
#include "launcher/jvm/jvm_version.h"

#include <gtest/gtest.h>

#include "launcher/jvm/jvm_test_printers.h"

namespace launcher {
namespace {

TEST(JvmVersionTest, Parse) {
  struct Case {
    const wchar_t* text;
    JvmVersion expected;
  };
  const Case cases[] = {
      {L"1.8.0_191", {8, 0, 191}},
      {L"1.8.0_191-b12", {8, 0, 191}},
      {L"11.0.2", {11, 0, 2}},
      {L"1.1.4", {1, 4, 0}},           // the Microsoft VM: 1.4.0
      {L"1.8", {8, 0, 0}},
      {L"11", {11, 0, 0}},
      {L"9", {9, 0, 0}},
      {L"0.0.0.0", {0, 0, 0}},
      {L"", {0, 0, 0}},
      {L"1", {0, 0, 0}},
      {L"1..8__0._5", {8, 0, 5}},       // runs of separators give no empty parts
      {L"17.0.15.0", {17, 0, 15}},      // a fourth part is ignored
      {L"1.x.3", {0, 3, 0}},            // a part that is not a number is 0
      {L"1.8.0_999999", {8, 0, 65535}}, // too large for 16 bits: the largest
  };
  // The wide text goes through PrintToString because a narrow message stream cannot print wide
  // characters as text.
  for (const Case& c : cases)
    EXPECT_EQ(JvmVersion::parse(c.text), c.expected) << testing::PrintToString(std::wstring(c.text));
}

TEST(JvmVersionTest, OrdersMajorThenMinorThenMicro) {
  // An earlier part outweighs the later ones: 8.0.191 comes before 11.0.0 and before 8.1.0 despite
  // its larger micro.
  EXPECT_LT(JvmVersion(8, 0, 191), JvmVersion(11, 0, 0));
  EXPECT_LT(JvmVersion(8, 0, 191), JvmVersion(8, 1, 0));
  EXPECT_LT(JvmVersion(8, 1, 0), JvmVersion(8, 1, 1));
  EXPECT_EQ(JvmVersion(), JvmVersion(0, 0, 0));
  EXPECT_NE(JvmVersion(8, 0, 1), JvmVersion(8, 0, 0));
}

TEST(JvmVersionTest, IsPattern) {
  struct Case {
    const wchar_t* text;
    bool pattern;
  };
  // Only the characters and the places of "." and "+" are checked, so "*", "+" and "1.*.2" pass.
  // "1.8_0" fails because "_" is not among the allowed characters, although matchesPattern()
  // itself reads patterns with "_".
  const Case cases[] = {
      {L"1.8", true},   {L"1.8*", true},  {L"1.8+", true}, {L"*", true},     {L"1.*.2", true},
      {L"18", true},    {L"", false},     {L".8", false},  {L"1.8.", false}, {L"1..8", false},
      {L"1+8", false},  {L"1.8_0", false}, {L"JRE", false}, {L"1.8a", false}, {L"+", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JvmVersion::isPattern(c.text), c.pattern) << testing::PrintToString(std::wstring(c.text));
}

TEST(JvmVersionTest, MatchesPattern) {
  struct Case {
    const wchar_t* version;
    const wchar_t* pattern;
    bool match;
  };
  // Both columns are written in the 1.x form or without it, and both lose the leading 1. 1.8.5_191
  // is 8.5.191 and 1.8* gives 8.0.0, whose zero minor leaves just the major to compare. 1.8.2*
  // gives 8.2.0, so 8.3.1 fails on the minor. 1.6.0_19 is 6.0.19, one short of the 6.0.20 that
  // 1.6.0_20+ asks for.
  const Case cases[] = {
      {L"1.8.0_191", L"1.8*", true},
      {L"1.8.5_191", L"1.8*", true},   // minor 0 in the pattern: the major decides
      {L"1.9.0", L"1.8*", false},
      {L"1.8.0_191", L"1.8.0*", true}, // same as 1.8*
      {L"1.8.0_191", L"1.8.0.1*", false},
      {L"1.8.0", L"1.8.0.1*", false},  // a micro before * never matches
      {L"1.8.2_1", L"1.8.2*", true},
      {L"1.8.3_1", L"1.8.2*", false},
      {L"1.8.0_191", L"1.8", true},
      {L"1.8.0_191", L"1.8.0", true},
      {L"1.8.1_191", L"1.8.0", false},
      {L"1.8.0_191", L"1.8.0_191", true},
      {L"1.8.0_192", L"1.8.0_191", false},
      {L"1.8.0_0", L"1.8.0_0", true},  // a micro named, even 0: that build only
      {L"1.8.0_191", L"1.8.0_0", false},
      {L"1.8", L"1.8+", true},
      {L"17.0.15", L"1.8+", true},
      {L"1.7.0_80", L"1.8+", false},
      {L"1.6.0_20", L"1.6.0_20+", true},
      {L"1.6.0_19", L"1.6.0_20+", false},
      {L"11.0.2", L"11", true},
      {L"11.0.2", L"11*", true},
      {L"12.0.2", L"11*", false},
      {L"1.8.0_191", L"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JvmVersion::parse(c.version).matchesPattern(c.pattern), c.match)
        << testing::PrintToString(std::wstring(c.version)) << " vs "
        << testing::PrintToString(std::wstring(c.pattern));
}

}  // namespace
}  // namespace launcher
