// Exceptions of the launcher. Each carries wide texts of its own; what() gives
// the same text in UTF-8, so that a report which only knows std::exception
// still says what went wrong.
#pragma once

#include <exception>
#include <string>

namespace launcher {

// An error that ends the launcher; main reports its message on the error line.
class TerminalError : public std::exception {
 public:
  explicit TerminalError(std::wstring message);
  const std::wstring& message() const { return message_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::wstring message_;
  std::string what_;
};

// A file that could not be opened, read or written.
class FileException : public std::exception {
 public:
  FileException(std::wstring path, std::wstring message);
  const std::wstring& path() const { return path_; }
  const std::wstring& message() const { return message_; }
  // "<message>: <path>".
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::wstring path_;
  std::wstring message_;
  std::string what_;
};

// A message ID that the message table does not hold.
class StringTableException : public std::exception {
 public:
  explicit StringTableException(std::wstring message);
  const std::wstring& message() const { return message_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::wstring message_;
  std::string what_;
};

}  // namespace launcher
