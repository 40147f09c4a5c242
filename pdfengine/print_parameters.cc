#include "pdfengine/print_parameters.h"

namespace pdfengine {
namespace {

double inches(int points) {
  return points / 72.0;
}

}  // namespace

nlohmann::json printToPdfParameters(const PageLayout& layout) {
  return {
      {"paperWidth", inches(layout.pageWidth)},
      {"paperHeight", inches(layout.pageHeight)},
      {"marginLeft", inches(layout.leftMargin)},
      {"marginRight", inches(layout.rightMargin)},
      {"marginTop", inches(layout.topMargin)},
      {"marginBottom", inches(layout.bottomMargin)},
      {"landscape", layout.landscape},
      {"displayHeaderFooter", layout.headerFooter},
      {"printBackground", true},
      {"preferCSSPageSize", false},
      {"generateTaggedPDF", layout.tagged},
      {"generateDocumentOutline", layout.outline},
      {"transferMode", "ReturnAsStream"},
  };
}

nlohmann::json deviceMetricsParameters(const PageLayout& layout) {
  const int width = layout.landscape ? layout.pageHeight : layout.pageWidth;
  const int height = layout.landscape ? layout.pageWidth : layout.pageHeight;
  const int x = (width - layout.leftMargin - layout.rightMargin) * 4 / 3;
  const int y = (height - layout.topMargin - layout.bottomMargin) * 4 / 3;
  if (x <= 0 || y <= 0) return nullptr;
  return {{"width", x}, {"height", y}, {"deviceScaleFactor", 1}, {"mobile", false}};
}

}  // namespace pdfengine
