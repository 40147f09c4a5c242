#include "pdfengine/long_tables.h"

#include <gtest/gtest.h>

namespace pdfengine {
namespace {

TEST(LongTableSettingsTest, ReadsRowCountsAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    std::optional<std::pair<int, int>> expected;  // minRows, pieceRows
  };
  const LongTableSettings defaults;
  const Case cases[] = {
      {"5000", std::pair(5000, defaults.pieceRows)},
      {"60,20", std::pair(60, 20)},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"-5", std::nullopt},
      {"60,", std::nullopt},
      {"60,0", std::nullopt},
      {"60,20,5", std::nullopt},
      {" 60", std::nullopt},
      {"60rows", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<LongTableSettings> settings = parseLongTableSettings(c.text);
    ASSERT_EQ(settings.has_value(), c.expected.has_value()) << c.text;
    if (settings) {
      EXPECT_EQ(settings->minRows, c.expected->first) << c.text;
      EXPECT_EQ(settings->pieceRows, c.expected->second) << c.text;
    }
  }
}

}  // namespace
}  // namespace pdfengine
