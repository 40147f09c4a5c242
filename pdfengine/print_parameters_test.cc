#include "pdfengine/print_parameters.h"

#include <gtest/gtest.h>

namespace pdfengine {
namespace {

TEST(PrintParametersTest, PointsBecomeInches) {
  PageLayout layout;
  layout.pageWidth = 595;  // A4
  layout.pageHeight = 842;
  layout.leftMargin = 36;
  layout.rightMargin = 0;
  layout.topMargin = 72;
  layout.bottomMargin = 144;
  const nlohmann::json p = printToPdfParameters(layout);
  EXPECT_DOUBLE_EQ(p["paperWidth"].get<double>(), 595 / 72.0);
  EXPECT_DOUBLE_EQ(p["paperHeight"].get<double>(), 842 / 72.0);
  EXPECT_DOUBLE_EQ(p["marginLeft"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(p["marginRight"].get<double>(), 0.0);
  EXPECT_DOUBLE_EQ(p["marginTop"].get<double>(), 1.0);
  EXPECT_DOUBLE_EQ(p["marginBottom"].get<double>(), 2.0);
}

TEST(PrintParametersTest, DefaultsAreLetterPortraitWithoutHeaderAsStream) {
  const nlohmann::json p = printToPdfParameters(PageLayout{});
  EXPECT_DOUBLE_EQ(p["paperWidth"].get<double>(), 8.5);
  EXPECT_DOUBLE_EQ(p["paperHeight"].get<double>(), 11.0);
  EXPECT_EQ(p["landscape"], false);
  EXPECT_EQ(p["displayHeaderFooter"], false);
  EXPECT_EQ(p["generateDocumentOutline"], false);
  EXPECT_EQ(p["transferMode"], "ReturnAsStream");
}

TEST(PrintParametersTest, FlagsPassThrough) {
  PageLayout layout;
  layout.landscape = true;
  layout.headerFooter = true;
  layout.tagged = false;
  const nlohmann::json p = printToPdfParameters(layout);
  EXPECT_EQ(p["landscape"], true);
  EXPECT_EQ(p["displayHeaderFooter"], true);
  EXPECT_EQ(p["generateTaggedPDF"], false);
  // Width and height stay those of the portrait page: the browser turns it.
  EXPECT_DOUBLE_EQ(p["paperWidth"].get<double>(), 8.5);
}

TEST(PrintParametersTest, PagesAreLaidOutAsWideAsThePrintableArea) {
  PageLayout layout;  // Letter, margins 10, 10, 25, 63 points
  EXPECT_EQ(deviceMetricsParameters(layout)["width"], (612 - 20) * 4 / 3);
  EXPECT_EQ(deviceMetricsParameters(layout)["height"], (792 - 88) * 4 / 3);
  layout.landscape = true;
  EXPECT_EQ(deviceMetricsParameters(layout)["width"], (792 - 20) * 4 / 3);
  layout.leftMargin = 800;
  EXPECT_TRUE(deviceMetricsParameters(layout).is_null());
}

}  // namespace
}  // namespace pdfengine
