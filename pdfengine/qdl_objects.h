// The objects behind the library's opaque handles: text objects, settings
// dictionaries, path objects and documents, and how a settings dictionary
// lays a page out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "pdfengine/pdf_document.h"
#include "pdfengine/print_parameters.h"
#include "pdfengine/qdl_api.h"

struct QdlTextRec {
  explicit QdlTextRec(std::string text) : bytes(std::move(text)) {}
  std::string bytes;    // narrow (UTF-8)
  std::u16string wide;  // filled when the wide content is first asked for
  bool wideReady = false;
};

struct QdlDictRec {
  using Value = std::variant<bool, int32_t, std::unique_ptr<QdlTextRec>>;
  std::map<std::string, Value> values;

  // The value stored under key when it has type T, else null.
  template <typename T>
  const T* find(const std::string& key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
  }
};

struct QdlPathRec {
  std::string text;
};

struct QdlDocumentRec {
  std::unique_ptr<pdfengine::PdfDocument> document;
};

// One request: the monitor its conversions were given, which also hears
// why its save failed.
struct QdlSupportRec {
  const ConversionMonitor* monitor = nullptr;
};

namespace pdfengine {

// The layout the settings ask for; settings not given keep PageLayout's defaults.
PageLayout pageLayoutOf(const QdlDictRec& settings);
// The base URL the settings name, or "".
std::string baseUrlOf(const QdlDictRec& settings);
// The wide content of a text object, made on first use.
const char16_t* wideContentOf(QdlTextRec& text);

}  // namespace pdfengine
