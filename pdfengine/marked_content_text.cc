#include "pdfengine/marked_content_text.h"

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <memory>
#include <vector>

#include "pdfengine/to_unicode_map.h"

namespace pdfengine {
namespace {

using Handle = QPDFObjectHandle;

class TextCollector : public QPDFObjectHandle::ParserCallbacks {
 public:
  explicit TextCollector(Handle resources) : resources_(resources) {}

  void handleObject(Handle object, size_t, size_t) override {
    if (!object.isOperator()) {
      operands_.push_back(object);
      return;
    }
    const std::string op = object.getOperatorValue();
    if (op == "BDC" || op == "BMC") {
      long long mcid = sequences_.empty() ? -1 : sequences_.back();
      if (op == "BDC" && operands_.size() >= 2) {
        Handle properties = operands_[1];
        if (properties.isName() && resources_.isDictionary())
          properties = resources_.getKey("/Properties").getKey(properties.getName());
        if (properties.isDictionary() && properties.getKey("/MCID").isInteger())
          mcid = properties.getKey("/MCID").getIntValue();
      }
      sequences_.push_back(mcid);
    } else if (op == "EMC") {
      if (!sequences_.empty()) sequences_.pop_back();
    } else if (op == "Tf" && !operands_.empty() && operands_[0].isName()) {
      font_ = fontNamed(operands_[0].getName());
    } else if ((op == "Tj" || op == "'" || op == "\"" || op == "TJ") && !operands_.empty()) {
      Handle shown = operands_.back();
      if (shown.isArray()) {
        for (Handle item : shown.aitems())
          if (item.isString()) show(item.getStringValue());
      } else if (shown.isString()) {
        show(shown.getStringValue());
      }
    }
    operands_.clear();
  }

  void handleEOF() override {}

  std::map<long long, std::string> text;

 private:
  struct Font {
    std::unique_ptr<ToUnicodeMap> map;  // null: the bytes are taken as Latin-1
    bool composite = false;
  };

  const Font* fontNamed(const std::string& name) {
    Handle font = resources_.isDictionary() ? resources_.getKey("/Font").getKey(name) : Handle::newNull();
    if (!font.isDictionary()) return nullptr;
    const QPDFObjGen id = font.getObjGen();
    auto found = fonts_.find(id);
    if (found != fonts_.end() && id.isIndirect()) return &found->second;
    Font& entry = fonts_[id];
    entry.composite = font.getKey("/Subtype").isNameAndEquals("/Type0");
    Handle toUnicode = font.getKey("/ToUnicode");
    if (toUnicode.isStream()) {
      auto data = toUnicode.getStreamData(qpdf_dl_generalized);
      const std::string cmap(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
      entry.map = std::make_unique<ToUnicodeMap>(ToUnicodeMap::parse(cmap, entry.composite ? 2 : 1));
    }
    return &entry;
  }

  void show(const std::string& bytes) {
    if (sequences_.empty() || sequences_.back() < 0 || !font_) return;
    std::string& out = text[sequences_.back()];
    if (font_->map) {
      out += font_->map->decode(bytes);
    } else if (!font_->composite) {
      for (const unsigned char c : bytes) {
        if (c < 0x80) {
          out += static_cast<char>(c);
        } else {
          out += static_cast<char>(0xC0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3F));
        }
      }
    }
  }

  Handle resources_;
  std::vector<Handle> operands_;
  std::vector<long long> sequences_;  // the MCID in force in each open sequence, -1 for none
  std::map<QPDFObjGen, Font> fonts_;
  const Font* font_ = nullptr;
};

}  // namespace

std::map<long long, std::string> markedContentText(QPDFObjectHandle page) {
  QPDFPageObjectHelper helper(page);
  TextCollector collector(helper.getAttribute("/Resources", false));
  helper.parseContents(&collector);
  return std::move(collector.text);
}

}  // namespace pdfengine
