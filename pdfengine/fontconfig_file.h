// The fontconfig file the browser is started with, so that the font folders
// handed to the library are the ones the rendered pages use: those folders
// first, then the system's own configuration.
#pragma once

#include <string>
#include <vector>

namespace pdfengine {

struct FontConfiguration {
  std::vector<std::string> fontFolders;  // searched first, in this order
  std::string cacheFolder;               // where fontconfig keeps its caches; empty: its default
  std::string systemConfig = "/etc/fonts/fonts.conf";
};

std::string fontconfigText(const FontConfiguration& configuration);

}  // namespace pdfengine
