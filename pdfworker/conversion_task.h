// The records a conversion request produces: the font settings that initialise
// the PDF library, one ConversionTask per page to convert (with its result
// once performed), and the terminate flag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pdfworker {

// Why a task failed: a code and a message, as the PDF library reported them
// (or the worker's own 400 for a destination it cannot use).
struct TaskError {
  int32_t code = 0;
  std::wstring message;

  bool operator==(const TaskError&) const = default;
};

// Folder lists of the InitialisePDF operation. Customer and system fonts are
// ';'-separated lists; maker fonts is one folder.
struct FontSettings {
  std::wstring customerFonts;
  std::wstring makerFonts;
  std::wstring systemFonts;

  bool operator==(const FontSettings&) const = default;
};

// Defaults of a task. A task value equal to its default counts as not given
// when operation-level settings are merged in.
inline constexpr int32_t kDefaultLeftMargin = 10;
inline constexpr int32_t kDefaultRightMargin = 10;
inline constexpr int32_t kDefaultTopMargin = 25;
inline constexpr int32_t kDefaultBottomMargin = 63;
inline constexpr int32_t kDefaultPageWidth = 612;   // US Letter, in points
inline constexpr int32_t kDefaultPageHeight = 792;

struct ConversionTask {
  std::wstring sourceUrl;
  std::wstring destinationFile;
  std::wstring baseUrl;
  // Points (1/72 inch).
  int32_t leftMargin = kDefaultLeftMargin;
  int32_t rightMargin = kDefaultRightMargin;
  int32_t topMargin = kDefaultTopMargin;
  int32_t bottomMargin = kDefaultBottomMargin;
  int32_t pageWidth = kDefaultPageWidth;
  int32_t pageHeight = kDefaultPageHeight;
  bool headerFooter = false;  // set by the "Bookmarks" setting
  bool landscape = false;
  bool isUrl = true;
  bool getEntireSite = false;
  bool sameServer = true;
  bool samePath = true;
  // Whether the task's own settings named Bookmarks / an orientation; a task
  // that did keeps its flag when operation-level settings are merged in.
  bool headerFooterGiven = false;
  bool landscapeGiven = false;
  // A text setting of the task (or of its operation, for a value the task
  // does not give) that was refused for its length, as named in the request,
  // and the length of its value; the task is answered as failed without
  // being converted.
  std::string tooLongSetting;
  size_t tooLongLength = 0;

  // Filled when the task is performed.
  bool result = false;
  std::optional<TaskError> error;

  bool operator==(const ConversionTask&) const = default;
};

struct PdfRequest {
  FontSettings fonts;
  std::vector<ConversionTask> tasks;
  bool terminate = false;
};

}  // namespace pdfworker
