#include "pdfengine/document_load.h"

namespace pdfengine {
namespace {

using json = nlohmann::json;

// Fields of an event; what is missing or of another type reads as empty, so
// that no event, however odd, stops the page being followed.
std::string textField(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}
const json& objectField(const json& object, const char* key) {
  static const json empty = json::object();
  const auto it = object.find(key);
  return it != object.end() && it->is_object() ? *it : empty;
}
int numberField(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number_integer() ? it->get<int>() : 0;
}
bool flagField(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

DocumentLoad::DocumentLoad(std::string frameId, std::string loaderId, std::string url)
    : frameId_(std::move(frameId)), pending_(std::move(loaderId)), pendingUrl_(std::move(url)) {}

void DocumentLoad::note(const std::string& method, const json& params) {
  if (failure_ || !params.is_object()) return;
  // A navigation's document request has the id of its loader.
  const std::string request = textField(params, "requestId");
  if (method == "Network.requestWillBeSent") {
    const std::string loader = textField(params, "loaderId");
    if (textField(params, "type") != "Document" || textField(params, "frameId") != frameId_ ||
        request != loader || loader.empty() || loader == current_)
      return;
    // A new navigation of the main frame, or a redirect of the pending one.
    pending_ = loader;
    pendingUrl_ = textField(objectField(params, "request"), "url");
  } else if (method == "Network.responseReceived" && !pending_.empty() && request == pending_) {
    const json& response = objectField(params, "response");
    const int status = numberField(response, "status");
    if (status >= 400) {
      const std::string url = textField(response, "url");
      failure_ = Failure{status, textField(response, "statusText"), "",
                         url.empty() ? pendingUrl_ : url};
    }
  } else if (method == "Network.loadingFailed" && !pending_.empty() && request == pending_) {
    if (!flagField(params, "canceled")) {
      const std::string error = textField(params, "errorText");
      failure_ = Failure{0, "", error.empty() ? "net::ERR_FAILED" : error, pendingUrl_};
      return;
    }
    // A navigation cancelled without a document of its own (one that turned
    // out a download, or was stopped) leaves the frame with the document it
    // had. The first one is cancelled too when its renderer crashes, which
    // the page's session reports next (a source that is a download fails
    // already when it is navigated to).
    if (!current_.empty()) pending_.clear();
  } else if (method == "Page.frameNavigated") {
    const json& frame = objectField(params, "frame");
    if (textField(frame, "id") != frameId_ || frame.contains("parentId")) return;
    current_ = textField(frame, "loaderId");
    if (current_ == pending_) pending_.clear();
    loaded_ = false;
  } else if (method == "Page.loadEventFired") {
    loaded_ = !current_.empty();
  }
}

}  // namespace pdfengine
