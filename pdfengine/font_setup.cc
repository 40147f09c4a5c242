#include "pdfengine/font_setup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

namespace pdfengine {
namespace {

namespace fs = std::filesystem;

const char* const kSystemFontFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts"};

bool isFontFile(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::set<std::string> kExtensions = {".ttf", ".otf", ".ttc",  ".otc",
                                                    ".pfb", ".pfa", ".woff", ".woff2"};
  return kExtensions.count(extension) > 0;
}

void writeList(const std::string& file, const std::vector<std::string>& fonts) {
  if (file.empty()) return;
  std::ofstream out(file, std::ios::trunc);
  for (const std::string& font : fonts) out << font << '\n';
}

}  // namespace

std::vector<std::string> fontFilesIn(const std::string& folder) {
  std::vector<std::string> fonts;
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file(error) && isFontFile(it->path())) fonts.push_back(it->path().string());
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

FontConfiguration fontConfigurationOf(const FontFolders& fonts) {
  FontConfiguration configuration;
  configuration.fontFolders = fonts.folders;
  if (!fonts.commonCacheFile.empty())
    configuration.cacheFolder = fs::path(fonts.commonCacheFile).parent_path().string();
  return configuration;
}

void writeFontCacheFiles(const FontFolders& fonts) {
  std::vector<std::string> all;
  for (size_t i = 0; i < fonts.folders.size(); ++i) {
    std::vector<std::string> found = fontFilesIn(fonts.folders[i]);
    if (i < fonts.cacheFiles.size()) writeList(fonts.cacheFiles[i], found);
    all.insert(all.end(), found.begin(), found.end());
  }
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  writeList(fonts.commonCacheFile, all);

  if (fonts.systemCacheFile.empty()) return;
  std::vector<std::string> system;
  for (const char* folder : kSystemFontFolders)
    for (std::string& font : fontFilesIn(folder)) system.push_back(std::move(font));
  writeList(fonts.systemCacheFile, system);
}

}  // namespace pdfengine
