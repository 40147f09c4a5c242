#include "pdfworker/library_folders.h"

#include <gtest/gtest.h>

namespace pdfworker {
namespace {

using Folders = std::vector<std::wstring>;

const std::wstring kCache = L"/home/u/.local/share/Varno/Parchex/Pagesmith 9.0/Cache/";

TEST(LibraryFoldersTest, LibraryAndPluginPaths) {
  EXPECT_EQ(libraryPath(kLibraryFolder), L"../Folvane/ParchexDirStructure/Parchex/VarnoQDL.so");
  EXPECT_EQ(libraryPath(L"lib/"), L"lib/VarnoQDL.so");
  EXPECT_EQ(pluginFolder(kLibraryFolder), L"../Folvane/ParchexDirStructure/Pagesmith/pdfplug_ins");
  EXPECT_EQ(pluginFolder(L"a/b/"), L"a/Pagesmith/pdfplug_ins");
  EXPECT_EQ(fontCacheFolder(L"/home/u/.local/share"), kCache);
}

TEST(LibraryFoldersTest, ResourceFoldersInOrderWithOneCacheFileEach) {
  const LibraryFolders f = composeLibraryFolders({L"/c1;/c2", L"/m", L"/s1;;/s2"}, kCache);
  EXPECT_EQ(f.resourceFolders,
            (Folders{L"/c1", L"/c2", L"/m/reqrd/cmaps", L"/m/qdl/8.0/fonts", L"/m", L"/s1", L"/s2"}));
  ASSERT_EQ(f.fontCacheFiles.size(), 7u);
  EXPECT_EQ(f.fontCacheFiles[0], kCache + L"VarnoFnt00.lst");
  EXPECT_EQ(f.fontCacheFiles[6], kCache + L"VarnoFnt06.lst");
  EXPECT_EQ(f.systemFontCacheFile, kCache + L"VarnoFntSys.lst");
  EXPECT_EQ(f.commonFontCacheFile, kCache + L"VarnoFntComm.lst");
  EXPECT_EQ(f.cmapFolder, L"/m/reqrd/cmaps");
  EXPECT_EQ(f.pluginFolder, L"../Folvane/ParchexDirStructure/Pagesmith/pdfplug_ins");
}

TEST(LibraryFoldersTest, TwoCustomerFoldersAndMakerFoldersGiveFive) {
  const LibraryFolders f = composeLibraryFolders({L"/c1;/c2", L"/m", L""}, kCache);
  EXPECT_EQ(f.resourceFolders.size(), 5u);
  EXPECT_EQ(f.fontCacheFiles.back(), kCache + L"VarnoFnt04.lst");
}

TEST(LibraryFoldersTest, NoMakerFoldersNoCmaps) {
  const LibraryFolders f = composeLibraryFolders({L"/c", L"", L"/s"}, kCache);
  EXPECT_EQ(f.resourceFolders, (Folders{L"/c", L"/s"}));
  EXPECT_FALSE(f.cmapFolder);
}

TEST(LibraryFoldersTest, UnknownApplicationDataFolderHandsOverNoFolders) {
  const LibraryFolders f = composeLibraryFolders({L"/c", L"/m", L"/s"}, std::nullopt);
  EXPECT_TRUE(f.resourceFolders.empty());
  EXPECT_TRUE(f.fontCacheFiles.empty());
  EXPECT_FALSE(f.systemFontCacheFile);
  EXPECT_FALSE(f.commonFontCacheFile);
  EXPECT_EQ(f.cmapFolder, L"/m/reqrd/cmaps");
}

}  // namespace
}  // namespace pdfworker
