// Feeds arbitrary request bodies to the parser and composes the answer the
// worker would send for the tasks it finds. Besides not crashing, the nesting
// measure that guards the parser must read every body as the parser does:
// the same depth where the parser accepts it, and a stop no earlier than the
// parser's error where it does not. A measure that misses an element (a name
// it does not take for one, a construct it ends too soon) breaks this on a
// small body, long before the nesting could exhaust the stack.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pdfworker/parser_nesting.h"
#include "pdfworker/request_parser.h"
#include "pdfworker/response.h"
#include "pdfworker/xml_depth.h"

namespace {

void check(bool condition) {
  if (!condition) abort();
}

// Bodies this short nest at most a few thousand levels: the parser's stack
// copes with them in the fuzzer, so it can serve as the reference.
constexpr size_t kReferenceSize = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  pdfworker::PdfRequest request;
  if (pdfworker::parseRequest(body, &request)) {
    pdfworker::frameAnswer(pdfworker::composeResponseBody(true, request.tasks));
    // A task is refused for a value only when that value is too long.
    for (const pdfworker::ConversionTask& task : request.tasks)
      check(task.tooLongSetting.empty() ? task.tooLongLength == 0
                                        : task.tooLongLength > pdfworker::kMaxTextSettingLength);
  }

  if (size <= kReferenceSize) {
    const pdfworker::ParserNesting parser = pdfworker::parserNesting(body);
    const pdfworker::ElementNesting measured = pdfworker::measureNesting(body, size);
    if (parser.accepted) {
      check(measured.stoppedAt == std::string_view::npos);
      check(measured.depth == parser.depth);
    } else {
      // Errors inside text and attribute values (character references) are
      // left to the parser: the measure may read on past them.
      check(measured.stoppedAt >= parser.errorAt);
    }
  }
  return 0;
}
