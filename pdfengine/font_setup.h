// The font folders of the init record, made available to the browser: the
// fontconfig file it is started with, and the library's font cache files,
// which list the font files each folder holds.
#pragma once

#include <string>
#include <vector>

#include "pdfengine/fontconfig_file.h"

namespace pdfengine {

struct FontFolders {
  std::vector<std::string> folders;     // searched in this order
  std::vector<std::string> cacheFiles;  // one per folder, or none at all
  std::string commonCacheFile;          // all of the folders' fonts
  std::string systemCacheFile;          // the system's fonts
};

// Font files under folder and its subfolders, sorted; none when it does not exist.
std::vector<std::string> fontFilesIn(const std::string& folder);
// The fontconfig setup for the folders; its caches go beside the cache files.
FontConfiguration fontConfigurationOf(const FontFolders& fonts);
// Writes the cache files (one font file path a line). Failures are not
// errors: the files only describe what the browser finds by itself.
void writeFontCacheFiles(const FontFolders& fonts);

}  // namespace pdfengine
