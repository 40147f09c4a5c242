// A page in a browser context of its own. Cookies, storage of every kind
// (local and session storage, IndexedDB, Cache Storage, service workers), the
// HTTP cache, permissions and open connections belong to the context and go
// when it is disposed, and a new context shares no renderer process with an
// earlier one. Each conversion is made in a page of its own, so nothing that
// one request's page stored, cached or left running reaches the next.
//
// What every context shares is the browser's own set-up: the fonts it was
// started with (the library's font folders, the same for every request) and
// its flags.
#pragma once

#include <string>

#include "pdfengine/devtools_client.h"

namespace pdfengine {

struct OpenPage {
  std::string contextId;
  std::string targetId;  // also the id of the page's main frame
  std::string sessionId;

  bool valid() const { return !sessionId.empty(); }
};

// Makes a context and a blank page in it, attached, with its events on and set
// up for printing: laid out with the print media styles, without scroll bars,
// in the faces a browser shows a user, and with downloads denied. On failure
// says why in *error and disposes of what it made; a context it could not
// dispose of is left in page->contextId.
bool openIsolatedPage(DevToolsClient& client, Deadline deadline, OpenPage* page,
                      std::string* error);

// Disposes the page's context with every page and worker in it, and waits
// until the browser has detached the page. False when the browser did not do
// so by the deadline.
bool disposeIsolatedPage(DevToolsClient& client, const OpenPage& page, Deadline deadline);

}  // namespace pdfengine
