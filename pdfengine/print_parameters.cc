#include "pdfengine/print_parameters.h"

namespace pdfengine {
namespace {

double inches(int points) {
  return points / 72.0;
}

// The browser's own header (date, title) and footer (address, page of pages),
// laid out in one line of their own height: the browser leaves out a header
// or footer that does not fit the margin, and its own templates' lines are as
// tall as the system's sans-serif face makes them, which is too tall for a
// margin of 25 points with some faces.
std::string headerFooterLine(const char* left, const char* middle, const char* right) {
  const std::string cell = "overflow:hidden;text-overflow:ellipsis;white-space:nowrap";
  return "<div style=\"font-size:8px;line-height:1;width:100%;margin:0 20px;display:grid;"
         "grid-template-columns:1fr auto 1fr;column-gap:8px\">"
         "<span style=\"" + cell + "\">" + left + "</span>"
         "<span style=\"" + cell + "\">" + middle + "</span>"
         "<span style=\"" + cell + ";text-align:right\">" + right + "</span></div>";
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
      {"headerTemplate", headerFooterLine("<span class=\"date\"></span>",
                                          "<span class=\"title\"></span>", "")},
      {"footerTemplate",
       headerFooterLine("<span class=\"url\"></span>", "",
                        "<span class=\"pageNumber\"></span>/<span class=\"totalPages\"></span>")},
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
