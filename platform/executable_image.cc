/*
 * Recognises 64-bit ELF and PE executables from their first bytes, trying the ELF signature before
 * the PE parser.
 */
#include "platform/executable_image.h"

#include "platform/pe_image.h"
#include "platform/regular_file.h"

namespace platform {
namespace {

constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint16_t kMagicPe32Plus = 0x20b;
constexpr char kElfClass64 = 2;

}  // namespace

bool is64BitImage(std::string_view head) {
  // The literal is split because \x would otherwise take the E as another hex digit.
  if (head.substr(0, 4) ==
      "\x7f"
      "ELF")
    return head.size() > 4 && head[4] == kElfClass64;
  const auto image = PeImage::parse(head);
  return image && image->machine() == kMachineAmd64 && image->optionalMagic() == kMagicPe32Plus;
}

bool is64BitImageFile(const std::string& path) {
  const std::optional<std::string> head = readRegularFileHead(path, 4096);
  // An unreadable file has no head and counts as not 64-bit.
  return head && is64BitImage(*head);
}

}  // namespace platform
