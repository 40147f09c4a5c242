#include "pdfworker/response.h"

#include <gtest/gtest.h>

namespace pdfworker {
namespace {

ConversionTask finished(const std::wstring& source, bool passed, std::optional<TaskError> error = {}) {
  ConversionTask task;
  task.sourceUrl = source;
  task.result = passed;
  task.error = std::move(error);
  return task;
}

TEST(ResponseTest, Bodies) {
  struct Case {
    const char* what;
    bool initialised;
    std::vector<ConversionTask> tasks;
    std::string body;
  };
  const Case cases[] = {
      {"first request without tasks", true, {}, "InitializePDF:SUCCESS,"},
      {"later request without tasks", false, {}, ""},
      {"two passed", true, {finished(L"http://h/a", true), finished(L"http://h/b", true)},
       "InitializePDF:SUCCESS,http://h/a:PASSED,http://h/b:PASSED,"},
      {"failed with code and message, then the next task with nothing between", false,
       {finished(L"http://h/a", false, TaskError{400, L"Invalid output file path"}), finished(L"u", true)},
       "http://h/a:FAILED,ERROR_CODE:400,ERROR_MESSAGE:Invalid output file pathu:PASSED,"},
      {"failed with code only: no comma after it", false,
       {finished(L"a", false, TaskError{-7, L""}), finished(L"b", false)},
       "a:FAILED,ERROR_CODE:-7b:FAILED,"},
      {"failed without error, empty source", false, {finished(L"", false)}, ":FAILED,"},
      {"non-ASCII as UTF-8", false, {finished(L"http://h/\u00E9", false, TaskError{404, L"\u20AC"})},
       "http://h/\xC3\xA9:FAILED,ERROR_CODE:404,ERROR_MESSAGE:\xE2\x82\xAC"},
  };
  for (const Case& c : cases) EXPECT_EQ(composeResponseBody(c.initialised, c.tasks), c.body) << c.what;
}

TEST(ResponseTest, FramingCountsBytes) {
  EXPECT_EQ(frameAnswer("InitializePDF:SUCCESS,"), "22,InitializePDF:SUCCESS,");
  EXPECT_EQ(frameAnswer(""), "0,");
  EXPECT_EQ(frameAnswer("\xE2\x82\xAC"), "3,\xE2\x82\xAC");
  EXPECT_EQ(kInitFailedAnswer.size(), 21u);
  EXPECT_EQ(kInitFailedAnswer.back(), '\0');
}

}  // namespace
}  // namespace pdfworker
