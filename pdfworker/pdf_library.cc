#include "pdfworker/pdf_library.h"

#include <dlfcn.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>

#include "pdfworker/library_folders.h"
#include "platform/strings.h"

namespace pdfworker {
namespace {

// The text table the error callback reads messages through. There is one
// library per process, set once it is initialised.
const QdlPXExtraHFT* gTextTable = nullptr;

// The user's application-data folder: $XDG_DATA_HOME, else ~/.local/share.
std::optional<std::wstring> appDataFolder() {
  const char* dataHome = ::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return platform::toWideStrict(dataHome);
  const char* home = ::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return std::nullopt;
  std::optional<std::wstring> folder = platform::toWideStrict(home);
  if (folder) *folder += L"/.local/share";
  return folder;
}

// The font cache folder, created when missing; nothing when there is no
// application-data folder.
std::optional<std::wstring> prepareFontCacheFolder() {
  std::optional<std::wstring> appData = appDataFolder();
  if (!appData) return std::nullopt;
  std::wstring folder = fontCacheFolder(*appData);
  std::error_code ignored;  // a folder that cannot be made leaves the library without caches
  std::filesystem::create_directories(platform::toUtf8(folder), ignored);
  return folder;
}

// UTF-16 copies of texts, and the pointer arrays the init record refers to.
class TextArena {
 public:
  const QdlUniChar* text(const std::wstring& value) {
    return texts_.emplace_back(platform::toUtf16(platform::scalarValues(value))).c_str();
  }
  const QdlUniChar* text(const std::optional<std::wstring>& value) {
    return value ? text(*value) : nullptr;
  }
  const QdlUniChar* const* list(const std::vector<std::wstring>& values) {
    std::vector<const QdlUniChar*>& pointers = lists_.emplace_back();
    for (const std::wstring& value : values) pointers.push_back(text(value));
    return pointers.data();
  }

 private:
  // Deques keep earlier elements where they are while more are added.
  std::deque<std::u16string> texts_;
  std::deque<std::vector<const QdlUniChar*>> lists_;
};

template <typename Table>
const Table* findTable(const QdlCoreHFT& core, const char* name, uint32_t first, uint32_t last) {
  const QdlAtom atom = core.nameToAtom(name);
  for (uint32_t version = first;; --version) {
    if (const void* table = core.getHFT(atom, version)) return static_cast<const Table*>(table);
    if (version == last) return nullptr;
  }
}

// One line on standard error: the library's full path (the path is taken
// from the current folder, which a worker started elsewhere gets wrong) and
// the loader's reason, without the loader's own copy of the path.
void reportLoadFailure(const std::string& path, std::string reason) {
  const std::string prefix = path + ": ";
  if (reason.rfind(prefix, 0) == 0) reason.erase(0, prefix.size());
  std::error_code ignored;
  const std::string full = std::filesystem::absolute(path, ignored).lexically_normal().string();
  std::fprintf(stderr, "pdfconvert: cannot load the PDF library %s: %s\n", full.c_str(), reason.c_str());
}

// Calls an entry point that takes the init record, with the record for
// `fonts`; its texts live until the call returns.
int32_t callWithInitRecord(QDLInitProc entry, void* module, const FontSettings& fonts) {
  const LibraryFolders folders = composeLibraryFolders(fonts, prepareFontCacheFolder());
  TextArena arena;
  QdlInitRecord record{};
  record.size = sizeof(QdlInitRecord);
  record.module = module;
  record.resourceFolders = arena.list(folders.resourceFolders);
  record.resourceFolderCount = static_cast<uint32_t>(folders.resourceFolders.size());
  if (!folders.fontCacheFiles.empty()) record.fontCacheFiles = arena.list(folders.fontCacheFiles);
  record.systemFontCacheFile = arena.text(folders.systemFontCacheFile);
  record.commonFontCacheFile = arena.text(folders.commonFontCacheFile);
  record.cmapFolder = arena.text(folders.cmapFolder);
  record.pluginFolderCount = 1;
  record.pluginFolders = arena.list({folders.pluginFolder});
  return entry(&record);
}

}  // namespace

PdfLibrary::PdfLibrary(std::string path) : path_(std::move(path)) {}

void PdfLibrary::prestart() {
  // A library that cannot be loaded is reported by the first request.
  handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) return;
  auto prestartEntry = reinterpret_cast<QDLPrestartProc>(::dlsym(handle_, QDL_PRESTART_NAME));
  if (prestartEntry != nullptr) callWithInitRecord(prestartEntry, handle_, FontSettings());
}

bool PdfLibrary::initialise(const FontSettings& fonts) {
  if (handle_ == nullptr) handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    reportLoadFailure(path_, ::dlerror());
    return false;
  }
  auto init = reinterpret_cast<QDLInitProc>(::dlsym(handle_, QDL_INIT_NAME));
  auto term = reinterpret_cast<QDLTermProc>(::dlsym(handle_, QDL_TERM_NAME));
  auto getCore = reinterpret_cast<QDLGetCoreHFTProc>(::dlsym(handle_, QDL_GET_CORE_HFT_NAME));

  const int32_t status = init != nullptr ? callWithInitRecord(init, handle_, fonts) : -1;
  if (status != 0) {
    if (init != nullptr && term != nullptr) term();
    ::dlclose(handle_);
    handle_ = nullptr;
    return false;
  }

  tables_.core = getCore != nullptr ? getCore() : nullptr;
  if (tables_.core == nullptr || !obtainTables()) return false;
  tables_.inetAxes->startNetworking();

  gTextTable = tables_.pxExtra;
  monitorBlock_.size = sizeof(ConversionMonitorBlock);
  monitor_.size = sizeof(ConversionMonitor);
  monitor_.block = &monitorBlock_;
  monitor_.errorCallback = &PdfLibrary::onError;
  monitor_.clientData = &errors_;
  return true;
}

bool PdfLibrary::obtainTables() {
  const QdlCoreHFT& core = *tables_.core;
  tables_.parxSupport = findTable<QdlParxSupportHFT>(
      core, QDL_HFT_PARX_SUPPORT, QDL_HFT_PARX_SUPPORT_FIRST, QDL_HFT_PARX_SUPPORT_LAST);
  tables_.pdModel = findTable<QdlPDModelHFT>(core, QDL_HFT_PD_MODEL, QDL_HFT_PD_MODEL_FIRST,
                                             QDL_HFT_PD_MODEL_LAST);
  tables_.coreTool = findTable<QdlCoreToolHFT>(core, QDL_HFT_CORE_TOOL, QDL_HFT_CORE_TOOL_FIRST,
                                               QDL_HFT_CORE_TOOL_LAST);
  tables_.pxExtra = findTable<QdlPXExtraHFT>(core, QDL_HFT_PX_EXTRA, QDL_HFT_PX_EXTRA_FIRST,
                                             QDL_HFT_PX_EXTRA_LAST);
  tables_.html2pdf = findTable<QdlHTML2PDFHFT>(core, QDL_HFT_HTML2PDF, QDL_HFT_HTML2PDF_VERSION,
                                               QDL_HFT_HTML2PDF_VERSION);
  tables_.inetAxes = findTable<QdlInetAxesHFT>(core, QDL_HFT_INET_AXES, QDL_HFT_INET_AXES_VERSION,
                                               QDL_HFT_INET_AXES_VERSION);
  tables_.parxSpider = findTable<QdlParxSpiderHFT>(
      core, QDL_HFT_PARX_SPIDER, QDL_HFT_PARX_SPIDER_VERSION, QDL_HFT_PARX_SPIDER_VERSION);
  tables_.cstringAtom = core.nameToAtom(QDL_PATH_TYPE_CSTRING);
  return tables_.parxSupport && tables_.pdModel && tables_.coreTool && tables_.pxExtra &&
         tables_.html2pdf && tables_.inetAxes && tables_.parxSpider;
}

void PdfLibrary::perform(std::vector<ConversionTask>* tasks) {
  performTasks(tables_, monitor_, errors_, tasks);
}

void PdfLibrary::onError(void*, int32_t code, QdlText message, void*, void*, void* clientData) {
  recordLibraryError(*gTextTable, code, message, static_cast<LibraryErrors*>(clientData));
}

}  // namespace pdfworker
