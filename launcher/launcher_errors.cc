/*
 * Builds the texts of the launcher's exceptions; what_ is converted from the stored members, as
 * the parameters are already moved from, so what_ must be declared after them.
 */
#include "launcher/launcher_errors.h"

#include "platform/strings.h"

namespace launcher {

TerminalError::TerminalError(std::wstring message)
    : message_(std::move(message)), what_(platform::toUtf8(message_)) {}

FileException::FileException(std::wstring path, std::wstring message)
    : path_(std::move(path)),
      message_(std::move(message)),
      what_(platform::toUtf8(message_ + L": " + path_)) {}

StringTableException::StringTableException(std::wstring message)
    : message_(std::move(message)), what_(platform::toUtf8(message_)) {}

}  // namespace launcher
