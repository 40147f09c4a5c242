/*
 * Parses a VM description line by line into values by key, properties and two lists of hints.
 * read() feeds each line to readLine(), which keeps its place in section_: outside a block a line
 * may open one or set a value, inside one it is an item until the end mark. Keys are looked for
 * anywhere in a line, not just at its start.
 */
#include "launcher/jvm/jvm_spec.h"

#include "launcher/jvm/control_trim.h"
#include "launcher/launcher_errors.h"

namespace launcher {

namespace {

// The keys a line is tested against, in this order; the first three open
// blocks.
constexpr std::wstring_view kPropertiesKey = L"JVM_PROPERTIES";
constexpr std::wstring_view kPlatformHintKey = L"PLATFORM_HINT:";
constexpr std::wstring_view kPathHintKey = L"PATH_HINT:";
constexpr std::wstring_view kValueKeys[] = {
    L"DESC:",          L"JVM_EXE:",           L"CLASSPATH:",       L"CLASSPATH_SEPARATOR:", L"SYSTEM:",
    L"SYSTEM_SEPARATOR:", L"VERBOSE:",        L"VERBOSE_CLASS:",   L"VERBOSE_JNI:",         L"VERSION:",
    L"BOOT_CLASSPATH:", L"NO_CLASS_GC:",      L"INIT_JAVA_HEAP:",  L"MAX_JAVA_HEAP:",       L"REDUCE_OS_SIGNALS:",
    L"CHECK_JNI:",     L"RUNHPROF_HELP:",     L"RUNHPROF_OPTION:", L"DEBUG:",               L"FUTURE:",
};
// A line holding this anywhere closes the open block and is not stored itself.
constexpr std::wstring_view kBlockEnd = L"/:";

bool contains(std::wstring_view line, std::wstring_view key) { return line.find(key) != std::wstring_view::npos; }

}  // namespace

void JvmSpec::load(const FilePath& path) { read(*path.openForRead(L"could not open file for read")); }

void JvmSpec::read(platform::TextInput& input) {
  properties_.clear();
  platformHints_.clear();
  pathHints_.clear();
  section_ = Section::None;
  while (!input.atEnd()) {
    const std::string bytes = input.readLine();
    std::wstring line;
    // Each byte becomes the character of the same number. Going through unsigned char keeps a byte
    // such as 0xE9 at 0xE9 where plain char is signed.
    for (unsigned char c : bytes) line += static_cast<wchar_t>(c);
    readLine(line);
  }
}

void JvmSpec::readLine(std::wstring_view line) {
  // Tested before trimming, so only a # in the very first position makes a comment.
  if (!line.empty() && line.front() == L'#') return;
  line = trimControls(line);
  if (line.empty()) return;

  if (section_ != Section::None) {
    if (contains(line, kBlockEnd)) {
      section_ = Section::None;
    } else if (section_ == Section::Properties) {
      // One pair of quotes around the whole line is taken off; the size test keeps a lone quote
      // from counting as both ends.
      if (line.size() >= 2 && line.front() == L'"' && line.back() == L'"') line = line.substr(1, line.size() - 2);
      const std::size_t equals = line.find(L'=');
      const std::wstring_view name = equals == std::wstring_view::npos ? line : trimControls(line.substr(0, equals));
      // Split at the first equals sign: -Dx=a=b gives the name -Dx and the value a=b. A line
      // without one serves as both name and value.
      const std::wstring_view value = equals == std::wstring_view::npos ? line : trimControls(line.substr(equals + 1));
      properties_.emplace(std::wstring(name), std::wstring(value));  // the first definition stays
    } else {
      (section_ == Section::PlatformHints ? platformHints_ : pathHints_).emplace_back(line);
    }
    return;
  }

  if (contains(line, kPropertiesKey)) {
    section_ = Section::Properties;
  } else if (contains(line, kPlatformHintKey)) {
    section_ = Section::PlatformHints;
  } else if (contains(line, kPathHintKey)) {
    section_ = Section::PathHints;
  } else {
    for (std::wstring_view key : kValueKeys) {
      const std::size_t at = line.find(key);
      if (at == std::wstring_view::npos) continue;
      // Here a later line replaces an earlier one, unlike the properties. Text before the key is
      // ignored.
      keyValues_[std::wstring(key)] = std::wstring(trimControls(line.substr(at + key.size())));
      return;
    }
  }
}

// A key that was not read and a key with an empty value both give an empty string.
std::wstring JvmSpec::value(std::wstring_view key) const {
  auto found = keyValues_.find(key);
  return found == keyValues_.end() ? std::wstring() : found->second;
}

}  // namespace launcher
