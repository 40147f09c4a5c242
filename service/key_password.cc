#include "service/key_password.h"

#include "platform/base64.h"

namespace VarnoServer {

std::optional<std::string> decodeKeyPassword(std::string_view base64) {
  const std::string_view data = base64.substr(0, base64.find('='));
  // Line breaks would pass the general decoder; a password holds none.
  if (data.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  return platform::decodeBase64(data);
}

}  // namespace VarnoServer
