// Where the PDF library lives and the folder and file lists it is initialised
// with, composed from the request's font settings. Pure: the host part
// (pdf_library.cc) finds the application-data folder and loads the library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdfworker/conversion_task.h"

namespace pdfworker {

// The library's folder, relative to the worker's current directory.
inline constexpr std::wstring_view kLibraryFolder = L"../Folvane/ParchexDirStructure/Parchex";
inline constexpr std::wstring_view kLibraryName = L"VarnoQDL.so";

// Folder and name joined with one separator.
std::wstring libraryPath(std::wstring_view folder);

// The plug-in folder beside the library's folder: the folder without its
// trailing separator and last component, then "/Pagesmith/pdfplug_ins".
std::wstring pluginFolder(std::wstring_view libraryFolder);

// The font cache folder inside the application-data folder, ending in '/'.
std::wstring fontCacheFolder(std::wstring_view appDataFolder);

struct LibraryFolders {
  // Customer font folders, the three maker folders, system font folders.
  std::vector<std::wstring> resourceFolders;
  // One per resource folder; empty (as are the two files below) when there
  // is no font cache folder.
  std::vector<std::wstring> fontCacheFiles;
  std::optional<std::wstring> systemFontCacheFile;
  std::optional<std::wstring> commonFontCacheFile;
  // Set when the maker font folder is.
  std::optional<std::wstring> cmapFolder;
  std::wstring pluginFolder;
};

// `cacheFolder` is fontCacheFolder(...) or nothing when the application-data
// folder is unknown, in which case no resource folders are handed over.
LibraryFolders composeLibraryFolders(const FontSettings& fonts,
                                     const std::optional<std::wstring>& cacheFolder);

}  // namespace pdfworker
