#include "jni/folderpick/modified_utf8.h"

#include "platform/strings.h"

namespace folderpick {

std::string toModifiedUtf8(std::string_view utf8) {
  // Modified UTF-8 encodes each UTF-16 code unit on its own, surrogates
  // included, and U+0000 in two bytes so that the text holds no zero byte.
  std::string out;
  out.reserve(utf8.size());
  for (const char16_t unit : platform::toUtf16(platform::toWide(utf8))) {
    if (unit != 0 && unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | (unit >> 6));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

}  // namespace folderpick
