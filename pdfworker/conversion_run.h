// Performs the conversion tasks of one request through the PDF library's
// function tables: one document per task, the pages of all of them appended
// to the first, saved at the first task's destination.
#pragma once

#include <vector>

#include "pdfengine/qdl_api.h"
#include "pdfworker/conversion_task.h"

namespace pdfworker {

// At most this many tasks of a request are performed; the rest are answered
// as failed.
inline constexpr size_t kMaxTasks = 100;

inline constexpr int32_t kInvalidPathCode = 400;
inline constexpr wchar_t kInvalidPathMessage[] = L"Invalid output file path";
// A task whose source, destination or base URL is longer than a request
// value may be: the code the library gives a call it cannot make.
inline constexpr int32_t kValueTooLongCode = 1008;

// The tables an initialised library hands out.
struct LibraryTables {
  const QdlCoreHFT* core = nullptr;
  const QdlParxSupportHFT* parxSupport = nullptr;
  const QdlPDModelHFT* pdModel = nullptr;
  const QdlCoreToolHFT* coreTool = nullptr;
  const QdlPXExtraHFT* pxExtra = nullptr;
  const QdlHTML2PDFHFT* html2pdf = nullptr;
  const QdlInetAxesHFT* inetAxes = nullptr;
  const QdlParxSpiderHFT* parxSpider = nullptr;
  QdlAtom cstringAtom = 0;
};

// What the library's error callback keeps over the worker's life: the last
// error it reported, and how many reports came, so that the worker can tell
// whether a call reported anything (its report may repeat the last one).
struct LibraryErrors {
  TaskError last;
  uint64_t reports = 0;
};

// What the library's error callback does with a report: the code replaces the
// kept one, and the message does too when the text object has content.
void recordLibraryError(const QdlPXExtraHFT& textTable, int32_t code, QdlText message,
                        LibraryErrors* errors);

// Sets each task's result and, for a failed conversion, a copy of the last
// error as it stands after that conversion (the error callback of `monitor`
// keeps `errors` up to date). A task with an unusable destination fails with
// 400 "Invalid output file path". The tasks whose pages the merged document
// holds fail too when it is not saved: with that error when the first task's
// destination is unusable, else with the error the library reported for the
// save.
void performTasks(const LibraryTables& tables, const ConversionMonitor& monitor,
                  const LibraryErrors& errors, std::vector<ConversionTask>* tasks);

}  // namespace pdfworker
