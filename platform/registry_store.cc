/*
 * Turns the bytes of an export file into a tree of keys kept in one vector, where keys refer to
 * their subkeys by index, and answers lookups on it. The bytes are decoded to wide text, split
 * into lines and fed to a parser whose one piece of state between lines is the section being
 * filled; section lines create or delete keys, and the other lines set or erase values in the
 * current one. Lookups walk a path component by component from the top entry. The process-wide
 * store is parsed on first use and can be replaced as a whole afterwards.
 */
#include "platform/registry_store.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "platform/regular_file.h"
#include "platform/strings.h"

namespace platform {

namespace {

constexpr std::wstring_view kSoftware = L"HKEY_LOCAL_MACHINE\\SOFTWARE";
constexpr std::wstring_view kWow6432Node = L"Wow6432Node";
constexpr const char* kDefaultRegistryFile = "/etc/ruk/registry.reg";

// Folds A to Z and leaves other characters as they are, so the result does not depend on the
// locale: names that differ only in the case of a letter such as U+00C5 stay distinct.
wchar_t lowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? c + (L'a' - L'A') : c; }

bool startsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lowerAscii(text[i]) != lowerAscii(prefix[i])) return false;
  return true;
}

// A carriage return is dropped at the end only, which is how lines ending in CRLF lose it after
// being split at the line feed.
std::wstring_view trim(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\r')) text.remove_suffix(1);
  return text;
}

// The text of an export file as wide characters.
std::wstring decodeFile(std::string_view bytes) {
  // The casts matter where char is signed: without them a byte of 0xFF would compare as -1 and the
  // mark would be missed.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string units;
    // Starts behind the mark and takes two bytes at a time, low byte first: 41 00 becomes 0x0041.
    // An odd last byte has no partner and is left out.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    return fromUtf16(units);
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return toWide(bytes);
}

// A string value's data: its UTF-16LE code units and the terminator.
std::vector<std::uint8_t> utf16Data(std::wstring_view text) {
  std::vector<std::uint8_t> data;
  // Low byte first whatever the host's byte order: "A" gives 41 00 and then the terminator 00 00.
  // An empty text gives the terminator alone, two bytes.
  for (char16_t unit : toUtf16(text)) {
    data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    data.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

// Returns -1 for anything but a hex digit; the callers then give up the whole value instead of
// keeping the digits read so far.
int hexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// A quoted text with \\ and \" escapes, starting at text[*position] (the
// opening quote); *position moves past the closing quote.
std::optional<std::wstring> readQuoted(std::wstring_view text, std::size_t* position) {
  std::size_t i = *position;
  if (i >= text.size() || text[i] != L'"') return std::nullopt;
  std::wstring out;
  for (++i; i < text.size(); ++i) {
    // The character after a backslash is taken as it is, so an escaped quote does not end the
    // text. A backslash that is the very last character is copied, and the text then counts as
    // unclosed.
    if (text[i] == L'\\' && i + 1 < text.size()) {
      out += text[++i];
    } else if (text[i] == L'"') {
      *position = i + 1;
      return out;
    } else {
      out += text[i];
    }
  }
  // No closing quote was found; *position still has the caller's value.
  return std::nullopt;
}

// "01,02,ff" (blanks allowed around the commas); nothing when malformed.
std::optional<std::vector<std::uint8_t>> parseHexBytes(std::wstring_view text) {
  std::vector<std::uint8_t> data;
  text = trim(text);
  // Empty text is well formed: "hex:" gives a value with no data.
  if (text.empty()) return data;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(L',', start);
    const std::wstring_view byte = trim(text.substr(start, comma == std::wstring_view::npos ? text.npos : comma - start));
    // One or two digits make a byte. An empty piece is malformed, so "01,,02" and a trailing comma
    // as in "01," reject the whole list.
    if (byte.empty() || byte.size() > 2) return std::nullopt;
    int value = 0;
    for (wchar_t c : byte) {
      const int digit = hexDigit(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    data.push_back(static_cast<std::uint8_t>(value));
    if (comma == std::wstring_view::npos) return data;
    start = comma + 1;
  }
}

// The data after "=": a quoted string, dword:, hex: or hex(N):. Nothing when
// malformed. `remove` is set for "-", which deletes the value.
std::optional<RegistryValue> parseData(std::wstring_view text, bool* remove) {
  text = trim(text);
  *remove = text == L"-";
  // The empty value returned here only tells a deletion from a malformed line, which returns
  // nothing; the caller looks at `remove` before using it.
  if (*remove) return RegistryValue{};
  if (!text.empty() && text.front() == L'"') {
    std::size_t position = 0;
    std::optional<std::wstring> value = readQuoted(text, &position);
    // Only blanks may follow the closing quote, so "x" junk is malformed.
    if (!value || !trim(text.substr(position)).empty()) return std::nullopt;
    return RegistryValue{kRegSz, utf16Data(*value)};
  }
  if (startsWithIgnoringCase(text, L"dword:")) {
    const std::wstring_view digits = text.substr(6);
    // Eight hex digits fill 32 bits exactly, so the loop below cannot overflow. Fewer are
    // accepted: "dword:a" is 10.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t number = 0;
    for (wchar_t c : digits) {
      const int digit = hexDigit(c);
      if (digit < 0) return std::nullopt;
      number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    RegistryValue value{kRegDword, {}};
    // Stored low byte first: 0000000a becomes 0a 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<std::uint8_t>(number >> shift));
    return value;
  }
  if (!startsWithIgnoringCase(text, L"hex")) return std::nullopt;
  text.remove_prefix(3);
  // Plain "hex:" means binary data; a number in parentheses replaces this type.
  std::uint32_t type = kRegBinary;
  if (!text.empty() && text.front() == L'(') {
    const std::size_t close = text.find(L')');
    // The digits stand between index 1 and `close`. A `close` of 1 means "()", and one above 9
    // means more than eight digits, too many for 32 bits. In "(2)" `close` is 2 and the type
    // becomes 2; types without a name in RegistryType are kept as numbers.
    if (close == std::wstring_view::npos || close == 1 || close > 9) return std::nullopt;
    type = 0;
    for (wchar_t c : text.substr(1, close - 1)) {
      const int digit = hexDigit(c);
      if (digit < 0) return std::nullopt;
      type = type * 16 + static_cast<std::uint32_t>(digit);
    }
    text.remove_prefix(close + 1);
  }
  if (text.empty() || text.front() != L':') return std::nullopt;
  std::optional<std::vector<std::uint8_t>> data = parseHexBytes(text.substr(1));
  if (!data) return std::nullopt;
  return RegistryValue{type, std::move(*data)};
}

}  // namespace

// Reads an export file line by line into a store.
class RegistryFileParser {
 public:
  explicit RegistryFileParser(RegistryStore& store) : store_(store) {}

  void parse(std::wstring_view text) {
    std::wstring pending;  // a hex value continued with "\" at its line's end
    std::size_t start = 0;
    // Uses <= so that a last line without a line feed is read too. At the end of the text `start`
    // becomes size + 1, which ends the loop; text that ends in a line feed only yields one more
    // empty line.
    while (start <= text.size()) {
      std::size_t end = text.find(L'\n', start);
      if (end == std::wstring_view::npos) end = text.size();
      const std::wstring_view line = trim(text.substr(start, end - start));
      start = end + 1;
      // Once a continuation has begun, the next line belongs to it whatever it holds. The first
      // line must also contain "=hex", so that another line ending in a backslash is not joined to
      // its successor. The lines `"Blob"=hex:01,02,\` and `  ff` are parsed as
      // `"Blob"=hex:01,02,ff`, the indentation having been trimmed.
      if (!pending.empty() || (line.ends_with(L'\\') && line.find(L"=hex") != std::wstring_view::npos)) {
        pending += line;
        if (pending.back() == L'\\') {
          pending.pop_back();
          continue;
        }
        parseLine(pending);
        pending.clear();
        continue;
      }
      parseLine(line);
    }
    // The text ended in the middle of a continuation. What was gathered is parsed as it stands,
    // and is dropped as malformed when it ends in a comma.
    if (!pending.empty()) parseLine(pending);
  }

 private:
  void parseLine(std::wstring_view line) {
    if (line.empty() || line.front() == L';') return;
    if (line.front() == L'[') {
      // Cleared before the header is checked, so values after a malformed header or a deletion are
      // dropped instead of landing in the section before it.
      current_.reset();
      // At least one character must stand between the brackets, which makes path.front() below
      // valid.
      if (line.back() != L']' || line.size() < 3) return;
      std::wstring_view path = line.substr(1, line.size() - 2);
      const bool remove = path.front() == L'-';
      if (remove) path.remove_prefix(1);
      while (!path.empty() && path.back() == L'\\') path.remove_suffix(1);
      if (path.empty() || !startsWithIgnoringCase(path, L"HKEY_")) return;
      if (remove)
        store_.deleteKey(path);
      else
        current_ = store_.createKey(path);
      return;
    }
    // Values need a section. This also skips the title line of the export, which comes before the
    // first one.
    if (!current_) return;
    std::wstring name;
    std::size_t position = 0;
    // The name stays empty for "@", the key's default value.
    if (line.front() == L'@') {
      position = 1;
    } else {
      std::optional<std::wstring> quoted = readQuoted(line, &position);
      if (!quoted) return;
      name = std::move(*quoted);
    }
    const std::wstring_view rest = trim(line.substr(position));
    if (rest.empty() || rest.front() != L'=') return;
    bool remove = false;
    std::optional<RegistryValue> value = parseData(rest.substr(1), &remove);
    if (!value) return;
    // Looked up by index for each value because creating keys may move the elements of keys_; a
    // reference kept from the section header could dangle. A repeated name replaces the data but
    // keeps the spelling first stored.
    auto& values = store_.keys_[*current_].values;
    if (remove)
      values.erase(name);
    else
      values[name] = std::move(*value);
  }

  RegistryStore& store_;
  std::optional<std::size_t> current_;  // the key of the section being read
};

// Orders by the first differing character after folding, then by length, so a prefix comes first.
// "1.8" sorts before "17" because '.' is less than '7'. Names that differ only in ASCII case are
// equal to the maps.
bool RegistryStore::CaseInsensitiveLess::operator()(std::wstring_view a, std::wstring_view b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const wchar_t x = lowerAscii(a[i]);
    const wchar_t y = lowerAscii(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

std::wstring registryViewPath(std::wstring_view path, RegistryView view) {
  if (view == RegistryView::k64Bit || !startsWithIgnoringCase(path, kSoftware)) return std::wstring(path);
  const std::wstring_view rest = path.substr(kSoftware.size());
  // The prefix must end at a component boundary: for HKEY_LOCAL_MACHINE\SOFTWAREX the rest is "X"
  // and the path is returned unchanged.
  if (!rest.empty() && rest.front() != L'\\') return std::wstring(path);
  // Already below Wow6432Node: the 32-bit view sees it where it is.
  if (startsWithIgnoringCase(rest, L"\\Wow6432Node") &&
      (rest.size() == 1 + kWow6432Node.size() || rest[1 + kWow6432Node.size()] == L'\\'))
    return std::wstring(path);
  // Appended to one string: GCC 12 with _FORTIFY_SOURCE warns, wrongly, on
  // the string moves that a chain of + makes.
  std::wstring viewPath(path.substr(0, kSoftware.size()));
  viewPath.append(L"\\").append(kWow6432Node).append(rest);
  return viewPath;
}

namespace {

// Calls `step` with each component of a key path ("A\\B" gives A, then B) until
// it returns false; whether every component was taken.
template <typename Step>
bool forEachComponent(std::wstring_view path, Step step) {
  std::size_t start = 0;
  while (true) {
    const std::size_t separator = path.find(L'\\', start);
    // An empty path still yields one component, the empty one, and so do two separators in a row.
    if (!step(path.substr(start, separator == std::wstring_view::npos ? path.npos : separator - start))) return false;
    if (separator == std::wstring_view::npos) return true;
    start = separator + 1;
  }
}

}  // namespace

std::optional<std::size_t> RegistryStore::findKey(std::wstring_view path) const {
  std::size_t key = kTop;
  const bool found = forEachComponent(path, [&](std::wstring_view name) {
    const auto& subKeys = keys_[key].subKeys;
    const auto sub = subKeys.find(name);
    if (sub == subKeys.end()) return false;
    key = sub->second;
    return true;
  });
  return found ? std::optional(key) : std::nullopt;
}

std::size_t RegistryStore::createKey(std::wstring_view path) {
  // An existing key is reused at each level, so opening a section twice continues the same key.
  std::size_t key = kTop;
  forEachComponent(path, [&](std::wstring_view name) {
    auto sub = keys_[key].subKeys.find(name);
    if (sub == keys_[key].subKeys.end()) {
      // Added before the parent is looked up again: growing keys_ moves it.
      keys_.emplace_back();
      sub = keys_[key].subKeys.emplace(std::wstring(name), keys_.size() - 1).first;
    }
    key = sub->second;
    return true;
  });
  return key;
}

void RegistryStore::deleteKey(std::wstring_view path) {
  const std::size_t separator = path.rfind(L'\\');
  const std::optional<std::size_t> parent =
      separator == std::wstring_view::npos ? std::optional(kTop) : findKey(path.substr(0, separator));
  if (!parent) return;
  // This reference stays valid through the erase below, since nothing here adds to keys_.
  auto& siblings = keys_[*parent].subKeys;
  const auto found = siblings.find(separator == std::wstring_view::npos ? path : path.substr(separator + 1));
  if (found == siblings.end()) return;
  // Empties the key and everything beneath it, one key after another.
  std::vector<std::size_t> pending{found->second};
  // Unlinked from its parent first, after its index was copied into `pending`. The entries are
  // emptied but not removed from keys_, as that would shift the indexes other keys hold.
  siblings.erase(found);
  while (!pending.empty()) {
    Key& key = keys_[pending.back()];
    pending.pop_back();
    // The subkey indexes are saved before the assignment below clears the map they come from.
    for (const auto& [name, index] : key.subKeys) pending.push_back(index);
    key = Key();
  }
}

RegistryStore RegistryStore::parse(std::string_view bytes) {
  RegistryStore store;
  RegistryFileParser(store).parse(decodeFile(bytes));
  return store;
}

namespace {

RegistryStore& processRegistry(std::optional<RegistryStore> replacement) {
  static RegistryStore store = [] {
    const std::string path = RegistryStore::filePath();
    ReadFailure failure;
    const std::optional<std::string> bytes = readRegularFile(path, kMaximumRegistryFileSize, &failure);
    // A system failure such as a missing file counts as an empty registry; other reasons throw. A
    // throw leaves the static uninitialized, so the next call tries to read again.
    if (!bytes && failure.reason != ReadFailure::Reason::kSystem)
      throw std::runtime_error("the registry file " + path + " cannot be read: " + failure.describe());
    return RegistryStore::parse(bytes.value_or(""));
  }();
  if (replacement) store = std::move(*replacement);
  return store;
}

}  // namespace

std::string RegistryStore::filePath() {
  const char* named = std::getenv("RUK_REGISTRY");
  // An empty variable counts as unset.
  return named && *named ? named : kDefaultRegistryFile;
}

const RegistryStore& RegistryStore::instance() { return processRegistry(std::nullopt); }

void RegistryStore::replaceInstance(RegistryStore store) { processRegistry(std::move(store)); }

bool RegistryStore::hasKey(std::wstring_view path) const { return findKey(path).has_value(); }

std::vector<std::wstring> RegistryStore::subKeyNames(std::wstring_view path) const {
  const std::optional<std::size_t> key = findKey(path);
  if (!key) return {};
  std::vector<std::wstring> names;
  for (const auto& [name, index] : keys_[*key].subKeys) names.push_back(name);
  return names;
}

// The pointer leads into the store and is valid only while that store lives unchanged;
// replaceInstance() ends it for values taken from instance().
const RegistryValue* RegistryStore::value(std::wstring_view path, std::wstring_view name) const {
  const std::optional<std::size_t> key = findKey(path);
  if (!key) return nullptr;
  const auto& values = keys_[*key].values;
  const auto value = values.find(name);
  return value == values.end() ? nullptr : &value->second;
}

}  // namespace platform
