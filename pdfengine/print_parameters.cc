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

}  // namespace pdfengine
