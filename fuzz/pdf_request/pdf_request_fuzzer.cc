// Feeds arbitrary request bodies to the parser and composes the answer the
// worker would send for the tasks it finds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pdfworker/request_parser.h"
#include "pdfworker/response.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pdfworker::PdfRequest request;
  if (pdfworker::parseRequest(std::string(reinterpret_cast<const char*>(data), size), &request)) {
    pdfworker::frameAnswer(pdfworker::composeResponseBody(true, request.tasks));
  }
  return 0;
}
