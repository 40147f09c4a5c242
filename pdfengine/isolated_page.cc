#include "pdfengine/isolated_page.h"

#include "pdfengine/font_families.h"

namespace pdfengine {
namespace {

using Status = DevToolsClient::Status;

// A call's result, or false with the browser's reason in *error.
bool call(DevToolsClient& client, const std::string& method, const nlohmann::json& params,
          const std::string& session, Deadline deadline, nlohmann::json* result,
          std::string* error) {
  DevToolsClient::Reply reply = client.call(method, params, session, deadline);
  switch (reply.status) {
    case Status::kOk:
      if (result) *result = std::move(reply.result);
      return true;
    case Status::kError:
      *error = method + ": " + reply.error;
      break;
    case Status::kTimedOut:
      *error = method + ": the browser did not answer in time";
      break;
    case Status::kClosed:
      *error = "the browser ended";
      break;
    case Status::kSessionLost:
      *error = "the new page's renderer ended";
      break;
  }
  return false;
}

}  // namespace

bool openIsolatedPage(DevToolsClient& client, Deadline deadline, OpenPage* page,
                      std::string* error) {
  OpenPage made;
  nlohmann::json context, target, attached;
  bool ok = call(client, "Target.createBrowserContext", nlohmann::json::object(), "", deadline,
                 &context, error);
  if (ok) {
    made.contextId = context.value("browserContextId", "");
    // A setting of the browser's default context only: each context is told.
    ok = call(client, "Browser.setDownloadBehavior",
              {{"behavior", "deny"}, {"browserContextId", made.contextId}}, "", deadline, nullptr,
              error) &&
         call(client, "Target.createTarget",
              {{"url", "about:blank"}, {"browserContextId", made.contextId}}, "", deadline,
              &target, error);
  }
  if (ok) {
    made.targetId = target.value("targetId", "");
    ok = call(client, "Target.attachToTarget", {{"targetId", made.targetId}, {"flatten", true}},
              "", deadline, &attached, error);
  }
  if (ok) made.sessionId = attached.value("sessionId", "");
  for (const char* domain : {"Page.enable", "Network.enable", "Inspector.enable"})
    ok = ok && call(client, domain, nlohmann::json::object(), made.sessionId, deadline, nullptr,
                    error);
  // Laid out for print, as printing will lay it out, and without scroll bars,
  // which printed pages do not have; in the faces a browser shows a user.
  ok = ok &&
       call(client, "Emulation.setEmulatedMedia", {{"media", "print"}}, made.sessionId, deadline,
            nullptr, error) &&
       call(client, "Emulation.setScrollbarsHidden", {{"hidden", true}}, made.sessionId, deadline,
            nullptr, error) &&
       call(client, "Page.setFontFamilies", defaultFontFamilies(), made.sessionId, deadline,
            nullptr, error);
  if (!ok) {
    // A context that could not be disposed of now is left to the caller.
    if (!made.contextId.empty() && !disposeIsolatedPage(client, made, deadline))
      page->contextId = made.contextId;
    return false;
  }
  *page = std::move(made);
  return true;
}

bool disposeIsolatedPage(DevToolsClient& client, const OpenPage& page, Deadline deadline) {
  if (page.contextId.empty()) return !client.closed();
  const DevToolsClient::Reply reply = client.call(
      "Target.disposeBrowserContext", {{"browserContextId", page.contextId}}, "", deadline);
  if (reply.status != Status::kOk) return false;
  if (page.sessionId.empty()) return true;  // never attached: nothing to wait for
  nlohmann::json event;
  while (!client.sessionDetached(page.sessionId) &&
         client.nextEvent(deadline, &event) == Status::kOk) {
  }
  return client.sessionDetached(page.sessionId);
}

}  // namespace pdfengine
