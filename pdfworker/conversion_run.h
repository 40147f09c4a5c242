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

// What the library's error callback does with a report: the code replaces the
// kept one, and the message does too when the text object has content.
void recordLibraryError(const QdlPXExtraHFT& textTable, int32_t code, QdlText message,
                        TaskError* error);

// Sets each task's result and, for a failed conversion, a copy of
// `lastError` as it stands after that conversion (the error callback of
// `monitor` keeps it up to date). A task with an unusable destination fails
// with 400 "Invalid output file path". When the first task's destination is
// unusable the merged document cannot be saved, so the tasks whose pages it
// holds fail with that error too.
void performTasks(const LibraryTables& tables, const ConversionMonitor& monitor,
                  const TaskError& lastError, std::vector<ConversionTask>* tasks);

}  // namespace pdfworker
