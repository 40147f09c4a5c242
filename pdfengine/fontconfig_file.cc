#include "pdfengine/fontconfig_file.h"

#include "pdfengine/xml_escape.h"

namespace pdfengine {

std::string fontconfigText(const FontConfiguration& configuration) {
  std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n";
  for (const std::string& folder : configuration.fontFolders)
    if (!folder.empty()) text += "  <dir>" + escapeXml(folder) + "</dir>\n";
  // The first cache folder that can be written is where new caches go, so
  // ours comes before those of the system configuration.
  if (!configuration.cacheFolder.empty())
    text += "  <cachedir>" + escapeXml(configuration.cacheFolder) + "</cachedir>\n";
  text +=
      "  <include ignore_missing=\"yes\">" + escapeXml(configuration.systemConfig) + "</include>\n";
  text += "</fontconfig>\n";
  return text;
}

}  // namespace pdfengine
