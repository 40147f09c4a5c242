#include "pdfengine/qdl_objects.h"

#include "platform/strings.h"

namespace pdfengine {
namespace {

void take(const QdlDictRec& settings, const char* key, int* field) {
  if (const int32_t* value = settings.find<int32_t>(key)) *field = *value;
}

void take(const QdlDictRec& settings, const char* key, bool* field) {
  if (const bool* value = settings.find<bool>(key)) *field = *value;
}

}  // namespace

PageLayout pageLayoutOf(const QdlDictRec& settings) {
  PageLayout layout;
  take(settings, QDL_KEY_LEFT_MARGIN, &layout.leftMargin);
  take(settings, QDL_KEY_RIGHT_MARGIN, &layout.rightMargin);
  take(settings, QDL_KEY_TOP_MARGIN, &layout.topMargin);
  take(settings, QDL_KEY_BOTTOM_MARGIN, &layout.bottomMargin);
  take(settings, QDL_KEY_PAGE_WIDTH, &layout.pageWidth);
  take(settings, QDL_KEY_PAGE_HEIGHT, &layout.pageHeight);
  take(settings, QDL_KEY_HEADER_FOOTER, &layout.headerFooter);
  take(settings, QDL_KEY_IS_LANDSCAPE, &layout.landscape);
  take(settings, QDL_KEY_STRUCTURE, &layout.tagged);
  take(settings, QDL_KEY_BOOKMARKS, &layout.outline);
  return layout;
}

std::string baseUrlOf(const QdlDictRec& settings) {
  const auto* text = settings.find<std::unique_ptr<QdlTextRec>>(QDL_KEY_BASE_URL);
  return text && *text ? (*text)->bytes : std::string();
}

const char16_t* wideContentOf(QdlTextRec& text) {
  if (!text.wideReady) {
    text.wide = platform::toUtf16(platform::toWide(text.bytes));
    text.wideReady = true;
  }
  return text.wide.c_str();
}

}  // namespace pdfengine
