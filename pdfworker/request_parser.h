// Reads a conversion request: an XML document whose root holds PDFOperation
// elements (InitialisePDF, ConvertPDF, Terminate) with Setting and PDFTask
// children. Pure: works on the body text alone.
#pragma once

#include <string>

#include "pdfworker/conversion_task.h"

namespace pdfworker {

// Longest text setting value, in characters. A longer font setting is
// ignored; a task whose source, destination or base URL is longer is refused.
inline constexpr size_t kMaxTextSettingLength = 259;

// Fills `request` from `body`. False when the body is not a usable XML
// document: not well-formed, no element, a zero byte in it, or nested deeper
// than any request needs. A usable document without any operation gives an
// empty request and true.
bool parseRequest(std::string body, PdfRequest* request);

}  // namespace pdfworker
