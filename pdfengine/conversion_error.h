// Why a conversion failed: a code a program can tell apart and a message a
// person can read. HTTP error statuses are reported as their own number
// (404, 500, ...); the library's own failures use the codes below.
#pragma once

#include <cstdint>
#include <string>

namespace pdfengine {

enum ConversionErrorCode : int32_t {
  kInvalidSource = 1001,       // empty source, a scheme the library does not load, unreadable file
  kNavigationFailed = 1002,    // the browser could not load the page (net::ERR_...)
  kTimedOut = 1003,            // the page did not finish within the deadline
  kRendererCrashed = 1004,     // the page's renderer process crashed
  kBrowserUnavailable = 1005,  // the browser could not be started or ended during the conversion
  kPrintFailed = 1006,         // the browser refused to print (invalid page size or margins)
  kInvalidResult = 1007,       // the printed result is not a readable PDF
  kInvalidSettings = 1008,     // the call itself was malformed (no settings, no source)
  kSaveFailed = 1010,          // the document could not be saved at its destination
  kNavigationUnsettled = 1011, // the page went on to other documents and never stayed on one
};

struct ConversionError {
  int32_t code = 0;
  std::string message;
};

}  // namespace pdfengine
