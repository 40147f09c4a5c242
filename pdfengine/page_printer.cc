#include "pdfengine/page_printer.h"

#include "pdfengine/base64.h"

namespace pdfengine {
namespace {

using Status = DevToolsClient::Status;

// How long closing a page may take, apart from the conversion's own limit.
constexpr auto kCloseLimit = std::chrono::seconds(5);
// The size of the pieces a printed document is read in.
constexpr int kReadChunk = 4 * 1024 * 1024;

std::string secondsText(std::chrono::milliseconds limit) {
  const long long ms = limit.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

class Conversion {
 public:
  Conversion(DevToolsClient& client, const std::string& url, const std::string& name,
             std::chrono::milliseconds limit)
      : client_(client), url_(url), name_(name), limit_(limit), deadline_(Clock::now() + limit) {}

  PrintOutcome run(const PageLayout& layout);

 private:
  // The failure of a call or wait that did not give what was asked for.
  ConversionError failure(Status status, const std::string& step, const std::string& error,
                          int32_t code) const;
  std::optional<ConversionError> load();
  std::optional<ConversionError> print(const PageLayout& layout, std::string* pdf);
  bool call(const std::string& method, const nlohmann::json& params, const std::string& step,
            int32_t code, nlohmann::json* result, std::optional<ConversionError>* error);

  DevToolsClient& client_;
  const std::string& url_;
  const std::string& name_;
  std::chrono::milliseconds limit_;
  Deadline deadline_;
  std::string session_;
};

ConversionError Conversion::failure(Status status, const std::string& step,
                                    const std::string& error, int32_t code) const {
  switch (status) {
    case Status::kTimedOut:
      return {kTimedOut, "Timed out after " + secondsText(limit_) + " loading " + name_};
    case Status::kClosed:
      return {kBrowserUnavailable, "The browser ended unexpectedly while loading " + name_};
    case Status::kSessionLost:
      return {kRendererCrashed, "The page renderer crashed while loading " + name_};
    default:
      return {code, step + " " + name_ + " failed: " + error};
  }
}

bool Conversion::call(const std::string& method, const nlohmann::json& params,
                      const std::string& step, int32_t code, nlohmann::json* result,
                      std::optional<ConversionError>* error) {
  DevToolsClient::Reply reply = client_.call(method, params, session_, deadline_);
  if (reply.status != Status::kOk) {
    *error = failure(reply.status, step, reply.error, code);
    return false;
  }
  if (result) *result = std::move(reply.result);
  return true;
}

std::optional<ConversionError> Conversion::load() {
  std::optional<ConversionError> error;
  for (const char* domain : {"Page.enable", "Network.enable", "Inspector.enable"})
    if (!call(domain, nlohmann::json::object(), "Preparing a page for", kNavigationFailed, nullptr,
              &error))
      return error;
  nlohmann::json navigation;
  if (!call("Page.navigate", {{"url", url_}}, "Loading", kNavigationFailed, &navigation, &error))
    return error;
  const std::string errorText = navigation.value("errorText", "");
  if (!errorText.empty()) return ConversionError{kNavigationFailed, errorText + " loading " + name_};
  const std::string loader = navigation.value("loaderId", "");

  // Wait for the document's load event, noting its HTTP status on the way.
  // The document's request has the id of its loader.
  bool navigated = false;
  int httpStatus = 0;
  std::string statusText;
  for (;;) {
    nlohmann::json event;
    const Status status = client_.nextEvent(deadline_, &event);
    if (status != Status::kOk) return failure(status, "", "", 0);
    if (client_.sessionLost(session_)) return failure(Status::kSessionLost, "", "", 0);
    if (event.value("sessionId", "") != session_) continue;
    const std::string method = event.value("method", "");
    const nlohmann::json params = event.value("params", nlohmann::json::object());
    if (method == "Network.responseReceived" && params.value("requestId", "") == loader) {
      const nlohmann::json response = params.value("response", nlohmann::json::object());
      httpStatus = response.value("status", 0);
      statusText = response.value("statusText", "");
    } else if (method == "Network.loadingFailed" && params.value("requestId", "") == loader &&
               !params.value("canceled", false)) {
      return ConversionError{kNavigationFailed, params.value("errorText", "") + " loading " + name_};
    } else if (method == "Page.frameNavigated") {
      const nlohmann::json frame = params.value("frame", nlohmann::json::object());
      if (frame.value("loaderId", "") == loader && !frame.contains("parentId")) navigated = true;
    } else if (method == "Page.loadEventFired" && navigated) {
      break;
    }
  }
  if (httpStatus >= 400) {
    std::string message = "HTTP error " + std::to_string(httpStatus);
    if (!statusText.empty()) message += " " + statusText;
    return ConversionError{httpStatus, message + " loading " + name_};
  }
  return std::nullopt;
}

std::optional<ConversionError> Conversion::print(const PageLayout& layout, std::string* pdf) {
  std::optional<ConversionError> error;
  nlohmann::json printed;
  if (!call("Page.printToPDF", printToPdfParameters(layout), "Printing", kPrintFailed, &printed,
            &error))
    return error;
  const std::string stream = printed.value("stream", "");
  if (stream.empty()) {  // the browser sent the document in the reply itself
    std::optional<std::string> bytes = decodeBase64(printed.value("data", ""));
    if (!bytes) return ConversionError{kInvalidResult, "The browser sent an unreadable document for " + name_};
    *pdf = std::move(*bytes);
    return std::nullopt;
  }
  for (bool end = false; !end;) {
    nlohmann::json piece;
    if (!call("IO.read", {{"handle", stream}, {"size", kReadChunk}}, "Reading the document of",
              kPrintFailed, &piece, &error))
      return error;
    const std::string data = piece.value("data", "");
    if (piece.value("base64Encoded", false)) {
      std::optional<std::string> bytes = decodeBase64(data);
      if (!bytes)
        return ConversionError{kInvalidResult, "The browser sent an unreadable document for " + name_};
      pdf->append(*bytes);
    } else {
      pdf->append(data);
    }
    end = piece.value("eof", false);
  }
  call("IO.close", {{"handle", stream}}, "Closing the document of", kPrintFailed, nullptr, &error);
  return std::nullopt;
}

PrintOutcome Conversion::run(const PageLayout& layout) {
  PrintOutcome outcome;
  client_.discardEvents();
  nlohmann::json target;
  if (!call("Target.createTarget", {{"url", "about:blank"}}, "Opening a page for",
            kBrowserUnavailable, &target, &outcome.error)) {
    outcome.restartBrowser = true;
    return outcome;
  }
  const std::string targetId = target.value("targetId", "");
  nlohmann::json attached;
  if (call("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}},
           "Opening a page for", kBrowserUnavailable, &attached, &outcome.error)) {
    session_ = attached.value("sessionId", "");
    outcome.error = load();
    if (!outcome.error) outcome.error = print(layout, &outcome.pdf);
  }
  if (outcome.error) outcome.pdf.clear();

  // Close the page whatever happened, even when it hangs or its renderer
  // crashed; a browser that cannot do that is started afresh.
  const DevToolsClient::Reply closed =
      client_.call("Target.closeTarget", {{"targetId", targetId}}, "", Clock::now() + kCloseLimit);
  outcome.restartBrowser = closed.status == Status::kTimedOut || client_.closed();
  client_.discardEvents();
  return outcome;
}

}  // namespace

PrintOutcome printPage(DevToolsClient& client, const std::string& url, const std::string& name,
                       const PageLayout& layout, std::chrono::milliseconds limit) {
  return Conversion(client, url, name, limit).run(layout);
}

}  // namespace pdfengine
