#include "launcher/file_path.h"

#include "launcher/launcher_errors.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace launcher {
namespace {

constexpr wchar_t kSeparator = platform::kDirSeparator;
constexpr const wchar_t* kOpenFailed = L"windows could not open the file specified";

}  // namespace

void FilePath::setPath(std::wstring_view text) {
  std::wstring path(text);
  for (wchar_t& c : path)
    if (c == L'\\') c = kSeparator;
  // A leading pair names a network share and stays; elsewhere a doubled
  // separator becomes one.
  const std::size_t start =
      path.size() >= 2 && path[0] == kSeparator && path[1] == kSeparator ? 2 : 0;
  std::wstring normalised = path.substr(0, start);
  for (std::size_t i = start; i < path.size(); ++i)
    if (path[i] != kSeparator || normalised.size() <= start || normalised.back() != kSeparator)
      normalised += path[i];
  path_ = std::move(normalised);
}

std::string FilePath::hostPath() const {
  return platform::toUtf8(path_);
}

bool FilePath::exists() const {
  return platform::fileAttributes(hostPath()).has_value();
}

bool FilePath::isDirectory() const {
  const auto attributes = platform::fileAttributes(hostPath());
  return attributes && attributes->directory;
}

bool FilePath::isFile() const {
  const auto attributes = platform::fileAttributes(hostPath());
  return attributes && attributes->regular;
}

bool FilePath::isAbsolute() const {
  return !path_.empty() && path_[0] == kSeparator;
}

bool FilePath::hasExtension() const {
  const std::size_t dot = path_.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  const std::size_t separator = path_.rfind(kSeparator);
  return separator == std::wstring::npos ? dot != 0 : dot > separator;
}

std::wstring FilePath::extension() const {
  return hasExtension() ? platform::asciiLower(path_.substr(path_.rfind(L'.') + 1))
                        : std::wstring();
}

std::wstring FilePath::name(bool lowerCase) const {
  const std::size_t separator = path_.rfind(kSeparator);
  std::wstring name = separator == std::wstring::npos ? path_ : path_.substr(separator + 1);
  return lowerCase ? platform::asciiLower(name) : name;
}

std::wstring FilePath::parent(std::wstring_view fallback) const {
  const std::size_t separator = path_.rfind(kSeparator);
  if (separator == std::wstring::npos) return std::wstring(fallback);
  // The folder of a file in the root folder is the root folder.
  return path_.substr(0, separator == 0 ? 1 : separator);
}

std::uint64_t FilePath::size() const {
  const auto attributes = platform::fileAttributes(hostPath());
  return attributes && !attributes->directory ? attributes->size : 0;
}

std::unique_ptr<platform::TextInput> FilePath::openForRead(std::wstring_view failureMessage) const {
  platform::ReadFailure failure;
  auto stream = platform::TextInput::open(hostPath(), &failure);
  if (!stream) {
    // The system's refusals keep the plain message; a name that leads to no
    // regular file, or to one too large to be a real one, says so.
    std::wstring message(failureMessage);
    if (failure.reason != platform::ReadFailure::Reason::kSystem)
      message += L" (" + platform::toWide(failure.describe()) + L")";
    throw FileException(path_, message);
  }
  return stream;
}

std::unique_ptr<platform::TextOutput> FilePath::openForAppend(std::string_view mode) const {
  int error = 0;
  auto stream = platform::TextOutput::open(hostPath(), mode, &error);
  if (!stream) throw FileException(path_, kOpenFailed);
  return stream;
}

std::wstring FilePath::fullPath(std::wstring_view path, bool /*longForm*/) {
  // An empty text has no full path; it is returned as it is.
  if (path.empty() || path[0] == L'/') return std::wstring(path);
  return platform::fullPathName(path);
}

}  // namespace launcher
