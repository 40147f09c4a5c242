// What the source of a conversion names, and how a base URL is applied to it.
// Sources are http(s) URLs, file URLs or plain file paths (absolute, or
// relative to the current folder; '\' is read as '/').
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdfengine {

struct PageSource {
  std::string url;       // what the browser loads
  std::string filePath;  // the local file, when the source is one
};

// The source as the browser should load it, or nothing (with *error set) for
// an empty source or a scheme the library does not load.
std::optional<PageSource> resolvePageSource(std::string_view source, std::string_view currentFolder,
                                            std::string* error);

// "file://" and the absolute path, percent-encoded.
std::string fileUrlOf(std::string_view absolutePath);
// The local path of a file URL ("file:///p" or "file://localhost/p"), decoded;
// nothing for other URLs.
std::optional<std::string> filePathOfUrl(std::string_view url);

// The HTML with a <base href> for baseUrl placed first in its head, so that
// every relative reference of the page resolves against baseUrl.
std::string withBaseHref(std::string_view html, std::string_view baseUrl);

}  // namespace pdfengine
