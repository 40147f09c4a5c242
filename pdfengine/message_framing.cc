#include "pdfengine/message_framing.h"

namespace pdfengine {

std::string frameMessage(std::string_view message) {
  std::string framed(message);
  framed.push_back('\0');
  return framed;
}

std::optional<std::string> MessageSplitter::next() {
  const size_t end = buffer_.find('\0', start_);
  if (end == std::string::npos) {
    // Drop what has been handed out, so the buffer only holds the open message.
    buffer_.erase(0, start_);
    start_ = 0;
    return std::nullopt;
  }
  std::string message = buffer_.substr(start_, end - start_);
  start_ = end + 1;
  return message;
}

}  // namespace pdfengine
