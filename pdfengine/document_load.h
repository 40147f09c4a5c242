// Follows the main document of a page from the browser's events, until it has
// loaded or failed. The page may leave the document it was sent to before
// printing (a script that sets its location, a refresh): the document that
// counts is then the one it navigated to, and a failure of that one (an
// error status, an address that cannot be reached) fails the page as a
// direct load of its address would, instead of the browser's error page
// being printed.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pdfengine {

class DocumentLoad {
 public:
  struct Failure {
    int httpStatus = 0;      // the document's error status, or 0
    std::string statusText;  // with it, as the server sent it
    std::string errorText;   // else the browser's net::ERR_... text
    std::string url;         // the document that failed
  };

  // frameId: the page's main frame; loaderId and url: the navigation that
  // Page.navigate started.
  DocumentLoad(std::string frameId, std::string loaderId, std::string url);

  // Takes an event of the page's session (its "method" and "params").
  void note(const std::string& method, const nlohmann::json& params);

  // The main document has loaded and no other navigation is under way.
  bool loaded() const { return failure_ == std::nullopt && pending_.empty() && loaded_; }
  const std::optional<Failure>& failure() const { return failure_; }
  // The loader of the document the frame shows; empty before the first.
  const std::string& current() const { return current_; }

 private:
  std::string frameId_;
  std::string pending_;     // the loader of a navigation not committed yet
  std::string pendingUrl_;  // and its address
  std::string current_;     // the loader of the document the frame shows
  bool loaded_ = false;     // the current document has fired its load event
  std::optional<Failure> failure_;
};

}  // namespace pdfengine
