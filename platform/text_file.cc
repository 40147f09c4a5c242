#include "platform/text_file.h"

#include <errno.h>

#include <algorithm>

namespace platform {

std::string applyTextMode(std::string_view bytes) {
  const std::size_t end = bytes.find('\x1a');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

std::unique_ptr<TextInput> TextInput::open(const std::string& path, ReadFailure* failure) {
  const std::optional<std::string> bytes = readRegularFile(path, kMaximumTextFileSize, failure);
  return bytes ? std::make_unique<TextInput>(*bytes) : nullptr;
}

TextInput::TextInput(std::string_view bytes) : text_(applyTextMode(bytes)) {}

int TextInput::get() {
  if (position_ >= text_.size()) {
    atEnd_ = true;
    return -1;
  }
  return static_cast<unsigned char>(text_[position_++]);
}

std::string TextInput::readLine() {
  std::string line;
  for (int c = get(); c != -1 && c != '\n'; c = get()) line += static_cast<char>(c);
  return line;
}

std::unique_ptr<TextOutput> TextOutput::open(const std::string& path, std::string_view mode,
                                             int* error) {
  std::string hostMode;
  std::copy_if(mode.begin(), mode.end(), std::back_inserter(hostMode),
               [](char c) { return c != 't'; });
  std::FILE* file = std::fopen(path.c_str(), hostMode.c_str());
  if (file == nullptr) {
    *error = errno;
    return nullptr;
  }
  return std::unique_ptr<TextOutput>(new TextOutput(file));
}

TextOutput::~TextOutput() {
  close();
}

bool TextOutput::write(std::string_view bytes) {
  if (file_ == nullptr) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  return !failed_;
}

bool TextOutput::close() {
  if (file_ == nullptr) return !failed_;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace platform
