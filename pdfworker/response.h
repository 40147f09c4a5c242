// The worker's answers: the status text of a performed request and its
// framing (byte length in decimal, a comma, the text).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdfworker/conversion_task.h"

namespace pdfworker {

// Sent, unframed and with its terminating zero (21 bytes), when the PDF
// library cannot be initialised.
inline constexpr std::string_view kInitFailedAnswer{"InitializePDF:FAILED", 21};

// "InitializePDF:SUCCESS," when this request initialised the library, then per
// task its source URL and ":PASSED," or ":FAILED,", a failure followed by
// "ERROR_CODE:<code>" and, for a non-empty message, ",ERROR_MESSAGE:<message>".
std::string composeResponseBody(bool initialisedLibrary, const std::vector<ConversionTask>& tasks);

std::string frameAnswer(std::string_view responseBody);

}  // namespace pdfworker
