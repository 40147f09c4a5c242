/*
 * Builds escaped property lines and appends them to one temporary file shared by the process. The
 * file is created when its path is first needed, and each append opens and closes it, so the lines
 * are on file between calls. After remove() the next use starts a new file.
 */
#include "launcher/launch_properties_file.h"

#include <unistd.h>

#include "launcher/environment.h"
#include "launcher/launcher_errors.h"
#include "platform/strings.h"
#include "platform/temp_file.h"

namespace launcher {

std::wstring escapeLaunchProperty(std::wstring_view text) {
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  std::wstring escaped;
  escaped.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'\\') {
      escaped += L"\\\\";
    } else if (static_cast<char32_t>(c) <= 0x7F) {
      escaped += c;
    } else {
      for (char16_t unit : platform::toUtf16(std::wstring_view(&c, 1))) {
        escaped += L"\\u";
        for (int shift = 12; shift >= 0; shift -= 4) escaped += kHex[(unit >> shift) & 0xF];
      }
    }
  }
  return escaped;
}

namespace {

// The escaped text as the bytes it is written as: escaping leaves only ASCII.
std::string escapedBytes(std::wstring_view text) { return platform::toUtf8(escapeLaunchProperty(text)); }

}  // namespace

std::string environmentLines(const Environment& environment) {
  std::string lines;
  environment.forEach([&](const std::wstring& name, const std::wstring& value) {
    // The case changes before escaping: upper-casing an escape would turn its
    // "\u" into "\U", which the Java side does not read as an escape.
    const std::string rest = "=" + escapedBytes(environment.expand(value)) + "\n";
    // A variable named Path is written under path, PATH and exact_case.Path; only the last form
    // keeps names apart that differ in case alone.
    lines += "ruk.nl.env." + escapedBytes(platform::asciiLower(name)) + rest;
    lines += "ruk.nl.env." + escapedBytes(platform::asciiUpper(name)) + rest;
    lines += "ruk.nl.env.exact_case." + escapedBytes(name) + rest;
  });
  return lines;
}

std::string currentVmLine(std::wstring_view executablePath) {
  return "ruk.nl.current.vm=" + escapedBytes(executablePath) + "\n";
}

LaunchPropertiesFile& LaunchPropertiesFile::instance() {
  // The object is never destroyed, so deleting the temporary file takes a call to remove().
  static LaunchPropertiesFile* file = new LaunchPropertiesFile();
  return *file;
}

const FilePath& LaunchPropertiesFile::path() {
  if (path_.path().empty()) {
    int error = 0;
    const std::string created = platform::createTempFile("ruk", &error);
    if (created.empty())
      throw FileException(platform::toWide(platform::temporaryFolder()),
                          L"could not create the launch properties file");
    // Set only after creation succeeded, so a later call tries again after a failure.
    path_.setPath(platform::toWide(created));
  }
  return path_;
}

void LaunchPropertiesFile::remove() {
  if (path_.path().empty()) return;
  ::unlink(platform::toUtf8(path_.path()).c_str());
  // The path is forgotten even if the unlink failed.
  path_.setPath(L"");
}

void LaunchPropertiesFile::append(std::string_view lines) {
  const FilePath& file = path();
  const auto stream = file.openForAppend("at");
  // Closing is checked too, because buffered text may fail to reach the disk only then.
  if (!stream->write(lines) || !stream->close())
    throw FileException(file.path(), L"could not write the launch properties file");
}

}  // namespace launcher
