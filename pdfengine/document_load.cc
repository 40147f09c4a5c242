#include "pdfengine/document_load.h"

namespace pdfengine {

DocumentLoad::DocumentLoad(std::string frameId, std::string loaderId, std::string url)
    : frameId_(std::move(frameId)), pending_(std::move(loaderId)), pendingUrl_(std::move(url)) {}

void DocumentLoad::note(const std::string& method, const nlohmann::json& params) {
  if (failure_ || !params.is_object()) return;
  // A navigation's document request has the id of its loader.
  const std::string request = params.value("requestId", "");
  if (method == "Network.requestWillBeSent") {
    const std::string loader = params.value("loaderId", "");
    if (params.value("type", "") != "Document" || params.value("frameId", "") != frameId_ ||
        request != loader || loader == current_)
      return;
    // A new navigation of the main frame, or a redirect of the pending one.
    pending_ = loader;
    pendingUrl_ = params.value("request", nlohmann::json::object()).value("url", pendingUrl_);
  } else if (method == "Network.responseReceived" && !pending_.empty() && request == pending_) {
    const nlohmann::json response = params.value("response", nlohmann::json::object());
    const int status = response.value("status", 0);
    if (status >= 400)
      failure_ = Failure{status, response.value("statusText", ""), "",
                         response.value("url", pendingUrl_)};
  } else if (method == "Network.loadingFailed" && !pending_.empty() && request == pending_) {
    // A navigation cancelled without a document of its own (one that turned
    // out a download, or was stopped) leaves the frame with the document it
    // had; without one, nothing is there to print.
    if (!params.value("canceled", false) || current_.empty())
      failure_ = Failure{0, "", params.value("errorText", "net::ERR_FAILED"), pendingUrl_};
    pending_.clear();
  } else if (method == "Page.frameNavigated") {
    const nlohmann::json frame = params.value("frame", nlohmann::json::object());
    if (frame.value("id", "") != frameId_ || frame.contains("parentId")) return;
    current_ = frame.value("loaderId", "");
    if (current_ == pending_) pending_.clear();
    loaded_ = false;
  } else if (method == "Page.loadEventFired") {
    loaded_ = !current_.empty();
  }
}

}  // namespace pdfengine
