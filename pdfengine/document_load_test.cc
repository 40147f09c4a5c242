#include "pdfengine/document_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdfengine {
namespace {

using json = nlohmann::json;

// The events of a page, as the browser sends them for its main frame "F".
json request(const std::string& loader, const std::string& url, const std::string& frame = "F") {
  return {{"method", "Network.requestWillBeSent"},
          {"params", {{"requestId", loader}, {"loaderId", loader}, {"type", "Document"},
                      {"frameId", frame}, {"request", {{"url", url}}}}}};
}
json response(const std::string& loader, int status) {
  return {{"method", "Network.responseReceived"},
          {"params", {{"requestId", loader}, {"response", {{"status", status},
                                                           {"statusText", "Not Found"}}}}}};
}
json failed(const std::string& loader, const std::string& error, bool canceled = false) {
  return {{"method", "Network.loadingFailed"},
          {"params", {{"requestId", loader}, {"errorText", error}, {"canceled", canceled}}}};
}
json committed(const std::string& loader, const std::string& frame = "F") {
  json params = {{"frame", {{"id", frame}, {"loaderId", loader}}}};
  if (frame != "F") params["frame"]["parentId"] = "F";
  return {{"method", "Page.frameNavigated"}, {"params", params}};
}
json loadEvent() { return {{"method", "Page.loadEventFired"}, {"params", json::object()}}; }

struct Case {
  const char* name;
  std::vector<json> events;
  bool loaded;
  int httpStatus;         // of the failure, when there is one
  const char* errorText;  // of the failure; null: no failure
  const char* failedUrl;
};

TEST(DocumentLoadTest, FollowsTheMainDocumentWhereverThePageGoes) {
  const char* kSource = "http://h/page.html";
  const Case cases[] = {
      {"a page that loads",
       {request("L1", kSource), response("L1", 200), committed("L1"), loadEvent()},
       true, 0, nullptr, nullptr},
      {"a load event before the document is committed is an old one",
       {loadEvent(), request("L1", kSource), response("L1", 200)}, false, 0, nullptr, nullptr},
      {"an error status", {request("L1", kSource), response("L1", 404)},
       false, 404, "", kSource},
      {"an address that cannot be reached", {failed("L1", "net::ERR_CONNECTION_REFUSED")},
       false, 0, "net::ERR_CONNECTION_REFUSED", kSource},
      {"a first navigation cancelled (its renderer crashed) is left to what follows",
       {failed("L1", "net::ERR_ABORTED", true), loadEvent()}, false, 0, nullptr, nullptr},
      {"a redirect is the same navigation",
       {request("L1", kSource), request("L1", "http://h/moved.html"), committed("L1"),
        loadEvent()},
       true, 0, nullptr, nullptr},
      {"a script in the head sends the page to an unreachable address",
       {committed("L1"), request("L2", "http://h:1/x"), failed("L2", "net::ERR_UNSAFE_PORT"),
        committed("L2"), loadEvent()},
       false, 0, "net::ERR_UNSAFE_PORT", "http://h:1/x"},
      {"a loaded page sends itself to a missing page",
       {committed("L1"), loadEvent(), request("L2", "http://h/nope"), response("L2", 404)},
       false, 404, "", "http://h/nope"},
      {"a loaded page starts a navigation: not loaded until that one has",
       {committed("L1"), loadEvent(), request("L2", "http://h/next")}, false, 0, nullptr, nullptr},
      {"and then it has",
       {committed("L1"), loadEvent(), request("L2", "http://h/next"), response("L2", 200),
        committed("L2"), loadEvent()},
       true, 0, nullptr, nullptr},
      {"a navigation the browser drops (a download) leaves the loaded page",
       {committed("L1"), loadEvent(), request("L2", "http://h/file.zip"),
        failed("L2", "net::ERR_ABORTED", true)},
       true, 0, nullptr, nullptr},
      {"frames inside the page do not count",
       {committed("L1"), request("S1", "http://h/frame", "G"), response("S1", 500),
        failed("S2", "net::ERR_FAILED"), committed("S1", "G"), loadEvent()},
       true, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    DocumentLoad load("F", "L1", kSource);
    for (const json& event : c.events) load.note(event["method"], event["params"]);
    EXPECT_EQ(load.loaded(), c.loaded) << c.name;
    ASSERT_EQ(load.failure().has_value(), c.errorText != nullptr) << c.name;
    if (!c.errorText) continue;
    EXPECT_EQ(load.failure()->httpStatus, c.httpStatus) << c.name;
    EXPECT_EQ(load.failure()->errorText, c.errorText) << c.name;
    EXPECT_EQ(load.failure()->url, c.failedUrl) << c.name;
  }
}

}  // namespace
}  // namespace pdfengine
