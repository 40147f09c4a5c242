#include "pdfworker/response.h"

#include "platform/strings.h"

namespace pdfworker {

std::string composeResponseBody(bool initialisedLibrary, const std::vector<ConversionTask>& tasks) {
  std::string body = initialisedLibrary ? "InitializePDF:SUCCESS," : "";
  for (const ConversionTask& task : tasks) {
    body += platform::toUtf8(task.sourceUrl);
    body += task.result ? ":PASSED," : ":FAILED,";
    if (task.result || !task.error) continue;
    body += "ERROR_CODE:" + std::to_string(task.error->code);
    if (!task.error->message.empty()) body += ",ERROR_MESSAGE:" + platform::toUtf8(task.error->message);
  }
  return body;
}

std::string frameAnswer(std::string_view responseBody) {
  return std::to_string(responseBody.size()) + "," + std::string(responseBody);
}

}  // namespace pdfworker
