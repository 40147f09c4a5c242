// The state of the loaded library, from QDLInit to QDLTerm, shared by the
// entry points and the function tables. Every call comes from one thread of
// the host at a time, so none of it is locked.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdfengine/qdl_api.h"
#include "pdfengine/qdl_objects.h"
#include "pdfengine/renderer.h"

namespace pdfengine {

struct Library {
  explicit Library(RendererOptions options) : renderer(std::move(options)) {}

  Renderer renderer;
  std::map<std::string, QdlAtom> atoms;
  QdlSupportRec support;
  // Path objects handed out since the support handle was last asked for: the
  // host asks for it once a request and never releases paths itself.
  std::vector<std::unique_ptr<QdlPathRec>> paths;
};

// The library once initialised, else null.
Library* library();

// The core function table.
const QdlCoreHFT* coreTable();

}  // namespace pdfengine
