// The library's exported entry points. QDLInit takes the font folders from
// the init record and prepares the renderer; the browser itself is started
// when networking is set up or at the first conversion, or ahead of both by
// QDLPrestart, whose browser QDLInit keeps when the font set-up is the same.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "pdfengine/browser_choice.h"
#include "pdfengine/font_setup.h"
#include "pdfengine/qdl_api.h"
#include "pdfengine/qdl_library.h"
#include "platform/strings.h"

namespace pdfengine {
namespace {

constexpr const char* kGuardName = "qdl-browser-guard";

// Never destroyed at exit: the host may end from another thread while a
// conversion runs. The browser goes anyway, as its guard sees the host end.
std::unique_ptr<Library>& current() {
  static std::unique_ptr<Library>* instance = new std::unique_ptr<Library>();
  return *instance;
}

// The renderer QDLPrestart started, until QDLInit takes its browser over.
std::unique_ptr<Renderer>& prestarted() {
  static std::unique_ptr<Renderer>* instance = new std::unique_ptr<Renderer>();
  return *instance;
}

// The folder this library was loaded from, where its guard program lies.
std::string libraryFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&QDLInit), &info) || !info.dli_fname) return ".";
  std::error_code error;
  const std::filesystem::path path = std::filesystem::canonical(info.dli_fname, error);
  return error ? "." : path.parent_path().string();
}

// The conversion time limit: QDL_TIMEOUT in seconds when set, else 60 s.
std::chrono::milliseconds conversionTimeout() {
  const char* text = getenv("QDL_TIMEOUT");
  if (text && *text) {
    char* end = nullptr;
    const double seconds = strtod(text, &end);
    if (*end == '\0' && seconds > 0 && seconds < 24 * 3600)
      return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    fprintf(stderr, "VarnoQDL: ignoring QDL_TIMEOUT=%s (seconds expected)\n", text);
  }
  return std::chrono::seconds(60);
}

// How long a table must be to be cut, and into pieces of how many rows:
// QDL_LONG_TABLE_ROWS as "MIN[,PIECE]" when set.
LongTableSettings longTableSettings() {
  const char* text = getenv("QDL_LONG_TABLE_ROWS");
  if (text && *text) {
    if (std::optional<LongTableSettings> settings = parseLongTableSettings(text)) return *settings;
    fprintf(stderr, "VarnoQDL: ignoring QDL_LONG_TABLE_ROWS=%s (MIN[,PIECE] rows expected)\n", text);
  }
  return LongTableSettings();
}

std::string environmentOr(const char* name, const char* fallback) {
  const char* value = getenv(name);
  return value && *value ? value : fallback;
}

// A zero-terminated UTF-16 text of the init record as UTF-8; empty for null.
std::string utf8Text(const QdlUniChar* text) {
  return text ? platform::toUtf8(platform::fromUtf16(text)) : std::string();
}

std::vector<std::string> textsOf(const QdlUniChar* const* list, uint32_t count) {
  std::vector<std::string> texts;
  for (uint32_t i = 0; list && i < count; ++i) texts.push_back(utf8Text(list[i]));
  return texts;
}

FontFolders fontFoldersOf(const QdlInitRecord& record) {
  FontFolders fonts;
  fonts.folders = textsOf(record.resourceFolders, record.resourceFolderCount);
  if (record.fontCacheFiles) fonts.cacheFiles = textsOf(record.fontCacheFiles, record.resourceFolderCount);
  fonts.commonCacheFile = utf8Text(record.commonFontCacheFile);
  fonts.systemCacheFile = utf8Text(record.systemFontCacheFile);
  return fonts;
}

// The renderer's options for the font folders and the environment; nothing
// when the guard program cannot be run. *notice says which browser runs.
std::optional<RendererOptions> rendererOptionsFor(const FontFolders& fonts, std::string* notice) {
  RendererOptions options;
  const BrowserChoice browser =
      chooseBrowser(environmentOr("QDL_BROWSER", ""),
                    environmentOr("QDL_HEADLESS_SHELL", kHeadlessShell),
                    [](const std::string& path) { return access(path.c_str(), X_OK) == 0; });
  *notice = browser.notice;
  options.browser.executable = browser.executable;
  options.browser.logFile = environmentOr("QDL_BROWSER_LOG", "");
  options.longTables = longTableSettings();
  options.browser.guard = libraryFolder() + "/" + kGuardName;
  options.browser.fontconfigText = fontconfigText(fontConfigurationOf(fonts));
  options.timeout = conversionTimeout();
  if (access(options.browser.guard.c_str(), X_OK) != 0) {
    fprintf(stderr, "VarnoQDL: cannot run %s: %s\n", options.browser.guard.c_str(),
            strerror(errno));
    return std::nullopt;
  }
  return options;
}

}  // namespace

Library* library() {
  return current().get();
}

}  // namespace pdfengine

using namespace pdfengine;

QDL_EXPORT int32_t QDLInit(const QdlInitRecord* record) {
  if (!record || record->size < sizeof(QdlInitRecord)) {
    fprintf(stderr, "VarnoQDL: the init record is missing or too short\n");
    return 1;
  }
  try {
    const FontFolders fonts = fontFoldersOf(*record);
    writeFontCacheFiles(fonts);
    std::string notice;
    std::optional<RendererOptions> options = rendererOptionsFor(fonts, &notice);
    if (!options) return 2;
    fprintf(stderr, "VarnoQDL: %s\n", notice.c_str());
    current() = std::make_unique<Library>(std::move(*options));
    // A browser started ahead with other fonts ends here; networking starts
    // the one this set-up needs.
    if (std::unique_ptr<Renderer> early = std::move(prestarted()))
      current()->renderer.adoptBrowser(*early);
    return 0;
  } catch (const std::exception& e) {
    fprintf(stderr, "VarnoQDL: initialisation failed: %s\n", e.what());
    return 3;
  }
}

QDL_EXPORT int32_t QDLPrestart(const QdlInitRecord* record) {
  if (library() || !record || record->size < sizeof(QdlInitRecord)) return 1;
  try {
    std::string notice;
    std::optional<RendererOptions> options = rendererOptionsFor(fontFoldersOf(*record), &notice);
    if (!options) return 2;
    auto renderer = std::make_unique<Renderer>(std::move(*options));
    // When the browser cannot be started, the first conversion says why.
    if (!renderer->warmUp()) return 4;
    prestarted() = std::move(renderer);
    return 0;
  } catch (const std::exception& e) {
    fprintf(stderr, "VarnoQDL: the browser could not be started ahead: %s\n", e.what());
    return 3;
  }
}

QDL_EXPORT void QDLTerm(void) {
  current().reset();
  prestarted().reset();
}

QDL_EXPORT const QdlCoreHFT* QDLGetCoreHFT(void) {
  return library() ? coreTable() : nullptr;
}
