// Renders pages to PDF with the headless browser: starts it when it is first
// needed, checks before each conversion that it still answers, and starts it
// afresh after it ended, crashed or stopped answering, so that one failed page
// never breaks the conversions after it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "pdfengine/browser_process.h"
#include "pdfengine/conversion_error.h"
#include "pdfengine/devtools_client.h"
#include "pdfengine/long_tables.h"
#include "pdfengine/page_printer.h"
#include "pdfengine/print_parameters.h"

namespace pdfengine {

struct RendererOptions {
  BrowserOptions browser;
  std::chrono::milliseconds timeout{60 * 1000};  // for loading one page; printing gets more
  LongTableSettings longTables;
};

struct RenderResult {
  std::string pdf;
  std::optional<ConversionError> error;
};

class Renderer {
 public:
  explicit Renderer(RendererOptions options) : options_(std::move(options)) {}
  ~Renderer() { stopBrowser(); }

  // source: an http(s) URL, a file URL or a file path. baseUrl, when not
  // empty, is what the page's relative references resolve against.
  RenderResult render(const std::string& source, const std::string& baseUrl,
                      const PageLayout& layout);
  // Starts the browser unless it runs and answers.
  std::optional<ConversionError> ensureBrowser();
  // Starts the browser and converts a short page in it, so that the first
  // conversion finds a page, its renderer and printing set up as the
  // conversions after it do. False when the browser cannot be started.
  bool warmUp();
  // Takes over the browser `other` has started when it was started with the
  // same browser options as this renderer's; else leaves it to `other`.
  bool adoptBrowser(Renderer& other);
  void stopBrowser();

 private:
  bool browserAnswers();

  RendererOptions options_;
  std::unique_ptr<BrowserProcess> browser_;
  std::unique_ptr<DevToolsClient> client_;
  OpenPage tab_;  // the browser tab conversions are made in
};

}  // namespace pdfengine
