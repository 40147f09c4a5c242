#include "pdfengine/qdl_objects.h"

#include <gtest/gtest.h>

namespace pdfengine {
namespace {

TEST(QdlObjectsTest, SettingsLayThePageOut) {
  QdlDictRec settings;
  settings.values[QDL_KEY_LEFT_MARGIN] = int32_t{36};
  settings.values[QDL_KEY_TOP_MARGIN] = int32_t{0};
  settings.values[QDL_KEY_PAGE_WIDTH] = int32_t{595};
  settings.values[QDL_KEY_PAGE_HEIGHT] = int32_t{842};
  settings.values[QDL_KEY_IS_LANDSCAPE] = true;
  settings.values[QDL_KEY_HEADER_FOOTER] = true;
  settings.values[QDL_KEY_BOOKMARKS] = false;
  settings.values[QDL_KEY_STRUCTURE] = false;
  settings.values[QDL_KEY_RIGHT_MARGIN] = true;  // a value of the wrong type is not used
  const PageLayout layout = pageLayoutOf(settings);
  EXPECT_EQ(layout.leftMargin, 36);
  EXPECT_EQ(layout.rightMargin, 10);
  EXPECT_EQ(layout.topMargin, 0);
  EXPECT_EQ(layout.bottomMargin, 63);
  EXPECT_EQ(layout.pageWidth, 595);
  EXPECT_EQ(layout.pageHeight, 842);
  EXPECT_TRUE(layout.landscape);
  EXPECT_TRUE(layout.headerFooter);
  EXPECT_FALSE(layout.outline);
  EXPECT_FALSE(layout.tagged);
}

TEST(QdlObjectsTest, EmptySettingsKeepTheDefaults) {
  const PageLayout layout = pageLayoutOf(QdlDictRec{});
  EXPECT_EQ(layout.pageWidth, 612);
  EXPECT_EQ(layout.pageHeight, 792);
  EXPECT_FALSE(layout.landscape);
  EXPECT_EQ(baseUrlOf(QdlDictRec{}), "");
}

TEST(QdlObjectsTest, BaseUrlAndWideContent) {
  QdlDictRec settings;
  settings.values[QDL_KEY_BASE_URL] = std::make_unique<QdlTextRec>("http://h/\xC3\xA4/");
  EXPECT_EQ(baseUrlOf(settings), "http://h/\xC3\xA4/");
  QdlTextRec text(
      "Gr\xC3\xBC\xC3\x9F"
      "e");
  EXPECT_EQ(std::u16string(wideContentOf(text)), u"Gr\u00fc\u00dfe");
}

}  // namespace
}  // namespace pdfengine
