#include "pdfworker/leading_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace pdfworker {
namespace {

TEST(LeadingNumberTest, ReadsLikeTheFramingHeader) {
  struct Case {
    const char* text;
    int64_t value;
  };
  const Case cases[] = {
      {"000042", 42},  {"    42", 42},  {"42    ", 42}, {"+00042", 42}, {"-00042", -42},
      {"\t\n12", 12},  {"12ab34", 12},  {"", 0},        {"abc", 0},     {"-", 0},
      {"+-5", 0},      {"- 5", 0},      {"000000", 0},
      {"99999999999999999999999", std::numeric_limits<int64_t>::max()},
      {"-99999999999999999999999", std::numeric_limits<int64_t>::min()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(readLeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadingNumberTest, ClampsToThirtyTwoBits) {
  EXPECT_EQ(readLeadingNumber32("4294967296"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(readLeadingNumber32("-4294967296"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(readLeadingNumber32("612"), 612);
}

}  // namespace
}  // namespace pdfworker
