#include "pdfengine/renderer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pdfengine/page_source.h"

namespace pdfengine {
namespace {

constexpr auto kStartLimit = std::chrono::seconds(30);
constexpr auto kAnswerLimit = std::chrono::seconds(5);

std::string currentFolder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? "/" : folder.string();
}

}  // namespace

bool Renderer::browserAnswers() {
  return client_ && !client_->closed() &&
         client_->call("Browser.getVersion", nlohmann::json::object(), "",
                       Clock::now() + kAnswerLimit)
                 .status == DevToolsClient::Status::kOk;
}

std::optional<ConversionError> Renderer::ensureBrowser() {
  if (browser_ && browserAnswers()) return std::nullopt;
  stopBrowser();
  std::string error;
  browser_ = BrowserProcess::start(options_.browser, &error);
  if (!browser_) return ConversionError{kBrowserUnavailable, error};
  client_ = std::make_unique<DevToolsClient>(browser_->pipe());
  if (client_->call("Browser.getVersion", nlohmann::json::object(), "", Clock::now() + kStartLimit)
          .status == DevToolsClient::Status::kOk) {
    // Pages are printed, never saved: a source that is a download, or a page
    // that starts one, must not fill the disk.
    const DevToolsClient::Reply denied = client_->call(
        "Browser.setDownloadBehavior", {{"behavior", "deny"}}, "", Clock::now() + kAnswerLimit);
    if (denied.status == DevToolsClient::Status::kOk) return std::nullopt;
    stopBrowser();
    return ConversionError{kBrowserUnavailable, "The browser " + options_.browser.executable +
                                                    " could not be kept from downloading: " +
                                                    denied.error};
  }
  const std::optional<int> exitCode = browser_->exitCode(std::chrono::seconds(1));
  std::string message = "The browser " + options_.browser.executable;
  if (exitCode == 127)
    message += " could not be run";
  else if (exitCode)
    message += " ended at start with exit code " + std::to_string(*exitCode);
  else
    message += " did not answer within " + std::to_string(kStartLimit.count()) + " s";
  stopBrowser();
  return ConversionError{kBrowserUnavailable, message};
}

bool Renderer::warmUp() {
  if (ensureBrowser()) return false;
  // The first use of a face, the first look-up of a family by its name and
  // the first layout of a table cost a first request tens of milliseconds:
  // the page makes them with the generic families and the families documents
  // name most (and the system's own faces, which documents made here name).
  std::string html = "<!DOCTYPE html><html><body><h1>Warm-up</h1><table border='1'>";
  for (const char* family :
       {"serif", "sans-serif", "monospace", "Arial", "Helvetica", "Verdana", "Times New Roman",
        "Georgia", "Courier New", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"})
    html += std::string("<tr><td style='font-family: ") + family +
            "'>Text <b>bold</b> <i>italic</i></td></tr>";
  html += "</table></body></html>";
  const std::string page = browser_->scratchFolder() + "/warm-up.html";
  std::ofstream(page) << html;
  render(page, "", PageLayout());
  unlink(page.c_str());
  return true;
}

bool Renderer::adoptBrowser(Renderer& other) {
  if (!other.browser_ || !(other.options_.browser == options_.browser)) return false;
  stopBrowser();
  browser_ = std::move(other.browser_);
  client_ = std::move(other.client_);
  tab_ = std::move(other.tab_);
  return true;
}

void Renderer::stopBrowser() {
  tab_ = OpenPage();
  client_.reset();
  browser_.reset();
}

namespace {

// What the file at `path` is when it exists and is not a regular file (a
// link is followed); nothing otherwise.
const char* nonDocumentKind(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return nullptr;
  if (S_ISDIR(status.st_mode)) return "a folder";
  if (S_ISFIFO(status.st_mode)) return "a FIFO";
  if (S_ISSOCK(status.st_mode)) return "a socket";
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "a device";
  return "not a regular file";
}

}  // namespace

RenderResult Renderer::render(const std::string& source, const std::string& baseUrl,
                              const PageLayout& layout) {
  RenderResult result;
  std::string error;
  std::optional<PageSource> page = resolvePageSource(source, currentFolder(), &error);
  if (!page) {
    result.error = ConversionError{kInvalidSource, error};
    return result;
  }
  if (const char* kind = page->filePath.empty() ? nullptr : nonDocumentKind(page->filePath)) {
    // The browser would print a folder's listing as a page, and would wait on
    // a FIFO for ever: such a source fails as a missing file does.
    result.error = ConversionError{kNavigationFailed,
                                   "net::ERR_FILE_NOT_FOUND loading " + source + ": " + kind + ", not a document"};
    return result;
  }
  if ((result.error = ensureBrowser())) return result;

  const PageToPrint toPrint{std::move(*page), baseUrl, browser_->scratchFolder()};
  PrintOutcome outcome = printPage(*client_, tab_, toPrint, layout, options_.timeout, options_.longTables);
  if (outcome.restartBrowser) stopBrowser();
  result.pdf = std::move(outcome.pdf);
  result.error = std::move(outcome.error);
  return result;
}

}  // namespace pdfengine
