#include "pdfworker/library_folders.h"

#include <cwchar>

namespace pdfworker {
namespace {

constexpr wchar_t kSeparator = L'/';

// The ';'-separated entries of a folder list, empty entries left out.
std::vector<std::wstring> splitFolderList(std::wstring_view list) {
  std::vector<std::wstring> folders;
  while (!list.empty()) {
    const size_t end = list.find(L';');
    const std::wstring_view entry = list.substr(0, end);
    if (!entry.empty()) folders.emplace_back(entry);
    if (end == std::wstring_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return folders;
}

std::wstring withoutTrailingSeparator(std::wstring_view folder) {
  if (folder.ends_with(kSeparator)) folder.remove_suffix(1);
  return std::wstring(folder);
}

}  // namespace

std::wstring libraryPath(std::wstring_view folder) {
  return withoutTrailingSeparator(folder) + kSeparator + std::wstring(kLibraryName);
}

std::wstring pluginFolder(std::wstring_view libraryFolder) {
  std::wstring folder = withoutTrailingSeparator(libraryFolder);
  const size_t last = folder.rfind(kSeparator);
  folder.erase(last == std::wstring::npos ? 0 : last);
  return folder + L"/Pagesmith/pdfplug_ins";
}

std::wstring fontCacheFolder(std::wstring_view appDataFolder) {
  return withoutTrailingSeparator(appDataFolder) + L"/Varno/Parchex/Pagesmith 9.0/Cache/";
}

LibraryFolders composeLibraryFolders(const FontSettings& fonts,
                                     const std::optional<std::wstring>& cacheFolder) {
  LibraryFolders result;
  result.pluginFolder = pluginFolder(kLibraryFolder);
  const std::wstring& maker = fonts.makerFonts;
  if (!maker.empty()) result.cmapFolder = maker + L"/reqrd/cmaps";
  if (!cacheFolder) return result;

  result.resourceFolders = splitFolderList(fonts.customerFonts);
  if (!maker.empty()) {
    result.resourceFolders.push_back(*result.cmapFolder);
    result.resourceFolders.push_back(maker + L"/qdl/8.0/fonts");
    result.resourceFolders.push_back(maker);
  }
  for (std::wstring& folder : splitFolderList(fonts.systemFonts))
    result.resourceFolders.push_back(std::move(folder));

  for (size_t i = 0; i < result.resourceFolders.size(); ++i) {
    wchar_t name[32];
    std::swprintf(name, std::size(name), L"VarnoFnt%02zu.lst", i);
    result.fontCacheFiles.push_back(*cacheFolder + name);
  }
  result.systemFontCacheFile = *cacheFolder + L"VarnoFntSys.lst";
  result.commonFontCacheFile = *cacheFolder + L"VarnoFntComm.lst";
  return result;
}

}  // namespace pdfworker
