#include "pdfengine/fontconfig_file.h"

#include <gtest/gtest.h>

namespace pdfengine {
namespace {

TEST(FontconfigFileTest, FoldersFirstThenCacheThenSystem) {
  FontConfiguration configuration;
  configuration.fontFolders = {"/srv/customer fonts", "", "/opt/maker/fonts"};
  configuration.cacheFolder = "/home/u/.local/share/Varno/Parchex/Pagesmith 9.0/Cache/";
  EXPECT_EQ(fontconfigText(configuration),
            "<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            "<fontconfig>\n"
            "  <dir>/srv/customer fonts</dir>\n"
            "  <dir>/opt/maker/fonts</dir>\n"
            "  <cachedir>/home/u/.local/share/Varno/Parchex/Pagesmith 9.0/Cache/</cachedir>\n"
            "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
            "</fontconfig>\n");
}

TEST(FontconfigFileTest, NoFoldersNoCacheIsTheSystemConfiguration) {
  EXPECT_EQ(fontconfigText(FontConfiguration{}),
            "<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            "<fontconfig>\n"
            "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
            "</fontconfig>\n");
}

TEST(FontconfigFileTest, MarkupInFolderNamesIsEscaped) {
  FontConfiguration configuration;
  configuration.fontFolders = {"/f/a&b/</dir><dir>/etc"};
  const std::string text = fontconfigText(configuration);
  EXPECT_NE(text.find("<dir>/f/a&amp;b/&lt;/dir&gt;&lt;dir&gt;/etc</dir>"), std::string::npos);
  EXPECT_EQ(text.find("<dir>/etc</dir>"), std::string::npos);
}

}  // namespace
}  // namespace pdfengine
