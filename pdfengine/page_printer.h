// One conversion in the browser: open a page, load the URL, wait until it has
// loaded, print it to PDF and close the page again. Everything is bounded by
// one time limit, so a page that never finishes loading cannot hold up the
// library's host.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "pdfengine/conversion_error.h"
#include "pdfengine/devtools_client.h"
#include "pdfengine/print_parameters.h"

namespace pdfengine {

struct PrintOutcome {
  std::string pdf;                       // the printed document, when there is no error
  std::optional<ConversionError> error;
  // The browser did not answer as it should (it ended, or it did not close
  // the page in time): it is to be started afresh before the next conversion.
  bool restartBrowser = false;
};

// url: what the browser loads; name: how messages call the page (the URL the
// caller gave, when the browser loads a copy of it).
PrintOutcome printPage(DevToolsClient& client, const std::string& url, const std::string& name,
                       const PageLayout& layout, std::chrono::milliseconds limit);

}  // namespace pdfengine
