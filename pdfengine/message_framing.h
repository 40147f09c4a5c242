// Framing of the browser's debugging pipe: each JSON message travels as its
// text followed by one NUL byte. MessageSplitter collects the bytes read from
// the pipe, in whatever pieces they arrive, and hands out whole messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdfengine {

// Appends the terminator to a message for sending.
std::string frameMessage(std::string_view message);

class MessageSplitter {
 public:
  void append(std::string_view bytes) { buffer_.append(bytes); }
  // The next complete message without its terminator, or nothing while the
  // terminator has not arrived yet.
  std::optional<std::string> next();
  // Bytes of a message that has begun but not ended.
  size_t pendingBytes() const { return buffer_.size() - start_; }

 private:
  std::string buffer_;
  size_t start_ = 0;  // where the next message begins in buffer_
};

}  // namespace pdfengine
