// One conversion in the browser: load the URL in a page, wait until it has
// loaded and print it to PDF. Loading is bounded by the time limit, so a page
// that never finishes loading cannot hold up the library's host; printing,
// the browser's own work on a loaded document, gets the limit again plus a
// share that grows with the size of the document, so that a long document is
// not failed for being long.
//
// The page is laid out as wide as the printed page and with the print media
// styles while it loads, so that what its scripts and the long-table cut
// measure is what will be printed.
//
// A page (a browser tab) serves one conversion after another, which spares
// each the start of a renderer; after a failure, or after a number of uses,
// it is closed and the next conversion opens a new one.
//
// A base URL is applied by loading a copy of the page's HTML that names it as
// its base: the file itself, or what the browser fetches from the web.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "pdfengine/conversion_error.h"
#include "pdfengine/devtools_client.h"
#include "pdfengine/long_tables.h"
#include "pdfengine/page_source.h"
#include "pdfengine/print_parameters.h"

namespace pdfengine {

struct PrintOutcome {
  std::string pdf;  // the printed document, when there is no error
  std::optional<ConversionError> error;
  // The browser did not answer as it should (it ended, or it did not close
  // the page in time): it is to be started afresh before the next conversion.
  bool restartBrowser = false;
};

struct PageToPrint {
  PageSource source;
  std::string baseUrl;     // applied when not empty
  std::string copyFolder;  // where the copy for a base URL is written
};

// A browser tab kept open between conversions; empty when there is none.
struct OpenPage {
  std::string targetId;
  std::string sessionId;
  int uses = 0;
  std::string viewport;  // the size the page is laid out at, as last sent
};

PrintOutcome printPage(DevToolsClient& client, OpenPage& tab, const PageToPrint& page,
                       const PageLayout& layout, std::chrono::milliseconds limit,
                       const LongTableSettings& longTables);

}  // namespace pdfengine
