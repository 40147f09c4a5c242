#include "pdfworker/conversion_run.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "pdfworker/destination_path.h"
#include "pdfworker/request_parser.h"
#include "platform/strings.h"

namespace pdfworker {
namespace {

// Whether the folder a destination names is there. Only an existing folder
// lets the library save into it.
bool usableDestination(const std::string& destination) {
  const std::optional<std::string> folder = destinationFolder(destination);
  struct stat info;
  return folder && ::stat(folder->c_str(), &info) == 0;
}

TaskError invalidPathError() { return TaskError{kInvalidPathCode, kInvalidPathMessage}; }

TaskError valueTooLongError(const ConversionTask& task) {
  return TaskError{kValueTooLongCode,
                   platform::toWide("The " + task.tooLongSetting + " value is too long: " +
                                    std::to_string(task.tooLongLength) + " characters, at most " +
                                    std::to_string(kMaxTextSettingLength))};
}

QdlDict buildSettings(const QdlPXExtraHFT& px, const ConversionTask& task) {
  QdlDict dict = px.newDict();
  px.putBool(dict, QDL_KEY_GET_ENTIRE_SITE, task.getEntireSite);
  px.putBool(dict, QDL_KEY_IS_SAME_SERVER, task.sameServer);
  px.putBool(dict, QDL_KEY_IS_SAME_PATH, task.samePath);
  px.putBool(dict, QDL_KEY_IS_URL, task.isUrl);
  px.putBool(dict, QDL_KEY_BOOKMARKS, false);
  px.putInt(dict, QDL_KEY_LEFT_MARGIN, task.leftMargin);
  px.putInt(dict, QDL_KEY_RIGHT_MARGIN, task.rightMargin);
  px.putInt(dict, QDL_KEY_TOP_MARGIN, task.topMargin);
  px.putInt(dict, QDL_KEY_BOTTOM_MARGIN, task.bottomMargin);
  px.putInt(dict, QDL_KEY_PAGE_WIDTH, task.pageWidth);
  px.putInt(dict, QDL_KEY_PAGE_HEIGHT, task.pageHeight);
  px.putBool(dict, QDL_KEY_STRUCTURE, true);
  px.putBool(dict, QDL_KEY_HEADER_FOOTER, task.headerFooter);
  px.putBool(dict, QDL_KEY_IS_LANDSCAPE, task.landscape);
  px.putBool(dict, QDL_KEY_SCALE_TO_FIT, true);
  px.putBool(dict, QDL_KEY_AUTO_LANDSCAPE, false);
  if (!task.baseUrl.empty()) {
    const std::string baseUrl = platform::toUtf8(task.baseUrl);
    QdlText text = px.makeText(baseUrl.c_str(), static_cast<int32_t>(baseUrl.size()));
    px.prepareText(text);
    px.putText(dict, QDL_KEY_BASE_URL, text);
  }
  return dict;
}

}  // namespace

void recordLibraryError(const QdlPXExtraHFT& textTable, int32_t code, QdlText message,
                        LibraryErrors* errors) {
  ++errors->reports;
  errors->last.code = code;
  if (const QdlUniChar* text = textTable.textContent(message))
    errors->last.message = platform::scalarValues(platform::fromUtf16(text));
}

void performTasks(const LibraryTables& tables, const ConversionMonitor& monitor,
                  const LibraryErrors& errors, std::vector<ConversionTask>* tasks) {
  const QdlPXExtraHFT& px = *tables.pxExtra;
  const QdlSupport support = tables.parxSupport->getSupport();
  auto makePath = [&](const std::string& text) {
    return tables.parxSupport->makePath(nullptr, tables.cstringAtom, text.c_str(), nullptr);
  };

  std::vector<QdlDocument> documents;
  std::vector<ConversionTask*> converted;
  for (size_t i = 0; i < tasks->size(); ++i) {
    ConversionTask& task = (*tasks)[i];
    task.result = false;
    task.error.reset();
    if (i >= kMaxTasks) continue;
    if (!task.tooLongSetting.empty()) {
      task.error = valueTooLongError(task);
      continue;
    }
    if (task.sourceUrl.empty() || task.destinationFile.empty()) continue;
    if (!usableDestination(normaliseDestination(platform::toUtf8(task.destinationFile)))) {
      task.error = invalidPathError();
      continue;
    }

    QdlDict settings = buildSettings(px, task);
    QdlPath source = makePath(platform::toUtf8(task.sourceUrl));
    // The library reads this variable while it lays out text; an inherited
    // value must not change how a page renders.
    ::setenv("RENDR_HTML_FONT", "", 1);
    QdlDocument document = nullptr;
    const int16_t status = tables.parxSpider->convertToPDF(settings, nullptr, source, support,
                                                           &document, &monitor, nullptr);
    if (status == 1 && document != nullptr) {
      task.result = true;
      documents.push_back(document);
      converted.push_back(&task);
    } else {
      task.error = errors.last;
    }
    px.releaseDict(settings);
  }
  if (documents.empty()) return;

  // The request's output goes where its first task asked, whether or not that
  // task converted.
  const ConversionTask& first = tasks->front();
  const std::string target = normaliseDestination(platform::toUtf8(first.destinationFile));
  std::optional<TaskError> unsaved;
  if (usableDestination(target)) {
    for (size_t i = 1; i < documents.size(); ++i) {
      tables.pdModel->insertPages(documents[0], QDL_AFTER_LAST_PAGE, documents[i], 0,
                                  QDL_ALL_PAGES, nullptr, nullptr, nullptr, nullptr, 0);
    }
    const uint64_t reportsBefore = errors.reports;
    tables.pdModel->saveDocument(documents[0], QDL_SAVE_FLAGS, makePath(target), support, nullptr,
                                 nullptr);
    if (errors.reports != reportsBefore) unsaved = errors.last;
  } else {
    unsaved = invalidPathError();
  }
  if (unsaved) {
    for (ConversionTask* task : converted) {
      task->result = false;
      task->error = unsaved;
    }
  }
  for (QdlDocument document : documents) tables.pdModel->closeDocument(document);
}

}  // namespace pdfworker
