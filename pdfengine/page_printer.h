// One conversion in the browser: open a page, load the URL, wait until it has
// loaded, print it to PDF and close the page again. Everything is bounded by
// one time limit, so a page that never finishes loading cannot hold up the
// library's host.
//
// A base URL is applied by loading a copy of the page's HTML that names it as
// its base: the file itself, or what the browser fetches from the web.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "pdfengine/conversion_error.h"
#include "pdfengine/devtools_client.h"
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

PrintOutcome printPage(DevToolsClient& client, const PageToPrint& page, const PageLayout& layout,
                       std::chrono::milliseconds limit);

}  // namespace pdfengine
