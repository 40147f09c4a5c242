// The PDF library the worker converts with: loaded from its folder beside the
// worker's current directory, initialised once with the font settings of the
// first request, then used for every request's tasks.
#pragma once

#include <string>
#include <vector>

#include "pdfengine/qdl_api.h"
#include "pdfworker/conversion_run.h"
#include "pdfworker/conversion_task.h"

namespace pdfworker {

class PdfLibrary {
 public:
  // `path` is where the library file is, relative to the current directory.
  explicit PdfLibrary(std::string path);
  PdfLibrary(const PdfLibrary&) = delete;
  PdfLibrary& operator=(const PdfLibrary&) = delete;
  // An initialised library stays loaded until the process ends.
  ~PdfLibrary() = default;

  // Loads the library and has it start ahead what its first request would
  // start (its browser, with the fonts of a request that names none), when
  // the library offers that. Failures are left to initialise to report.
  void prestart();

  // Loads and initialises the library and obtains its tables. False when any
  // step fails; the library is then unloaded again.
  bool initialise(const FontSettings& fonts);

  // Converts the tasks and sets their results (see performTasks).
  void perform(std::vector<ConversionTask>* tasks);

 private:
  // Called by the library when a conversion or a save fails; clientData is
  // errors_.
  static void onError(void* reserved0, int32_t code, QdlText message, void* reserved3,
                      void* reserved4, void* clientData);

  bool obtainTables();

  std::string path_;
  void* handle_ = nullptr;
  LibraryTables tables_;
  ConversionMonitorBlock monitorBlock_{};
  ConversionMonitor monitor_{};
  // What the library reported over the worker's whole life; a failed task
  // gets a copy of the last error.
  LibraryErrors errors_;
};

}  // namespace pdfworker
