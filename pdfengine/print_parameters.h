// How a page is laid out on paper, and the browser's print command for it.
#pragma once

#include <nlohmann/json.hpp>

namespace pdfengine {

// Lengths in points (1/72 inch). Width and height are those of the portrait
// page; landscape turns it.
struct PageLayout {
  int leftMargin = 10;
  int rightMargin = 10;
  int topMargin = 25;
  int bottomMargin = 63;
  int pageWidth = 612;
  int pageHeight = 792;
  bool headerFooter = false;  // the browser's header (date, title) and footer (URL, page numbers)
  bool landscape = false;
  bool tagged = true;    // a structure tree for accessibility
  bool outline = false;  // bookmarks from the headings
};

// Parameters of Page.printToPDF (lengths in inches), asking for the result
// as a stream so that large documents are read in pieces.
nlohmann::json printToPdfParameters(const PageLayout& layout);

// Parameters of Emulation.setDeviceMetricsOverride that lay a page out as
// wide and as high as the printable area of the paper, in whole CSS pixels
// (96 per inch; the browser takes no fractions); null when the margins leave
// no room, which the browser refuses to print anyway.
nlohmann::json deviceMetricsParameters(const PageLayout& layout);

}  // namespace pdfengine
