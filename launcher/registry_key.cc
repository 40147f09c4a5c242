/*
 * Reads keys and string values from the platform's RegistryStore, naming an open key by a path
 * text kept in handle_. A constructor combines root, path and the view bit of the access mask into
 * that text and throws KeyException when the store has no such key. A subkey extends its parent's
 * text and so stays in the same view. expandRegistryPath uses these keys to list installed names
 * and fill them into a template path.
 */
#include "launcher/registry_key.h"

#include "platform/registry_store.h"
#include "platform/strings.h"

namespace launcher {

namespace {

// What the system says when a key does not exist (ERROR_FILE_NOT_FOUND).
constexpr std::wstring_view kKeyNotFoundText = L"The system cannot find the file specified.";
// The room a value read has, terminator included.
constexpr std::size_t kValueBufferBytes = 512;

std::wstring_view trimControls(std::wstring_view text) {
  while (!text.empty() && text.front() <= L' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= L' ') text.remove_suffix(1);
  return text;
}

// A mask without the 64-bit flag, even one that names no view at all, reads the 32-bit view.
platform::RegistryView viewOf(std::uint32_t access) {
  return (access & kKeyWow64_64Key) ? platform::RegistryView::k64Bit : platform::RegistryView::k32Bit;
}

// The text of a string value's UTF-16LE data: every code unit that is not
// zero is one character (so terminators, and the separators of a
// multi-string, fall away), surrogate pairs joined.
std::wstring stringOfData(const std::vector<std::uint8_t>& data) {
  std::u16string units;
  for (std::size_t i = 0; i < data.size(); i += 2) {
    // The low byte comes first: 0x41 0x00 is "A". A lone last byte is taken as a low byte with a
    // zero high byte, so odd lengths do not read past the end.
    const char16_t unit = static_cast<char16_t>(data[i] | (i + 1 < data.size() ? data[i + 1] << 8 : 0));
    if (unit != 0) units += unit;
  }
  return platform::fromUtf16(units);
}

}  // namespace

// Members are initialised in the order the class declares them, so what_ must be declared before
// message_: it reads `message`, which is then moved from.
RegistryException::RegistryException(std::wstring message)
    : what_(platform::toUtf8(message)), message_(std::move(message)) {}

KeyException::KeyException(std::wstring message, std::wstring path)
    : RegistryException(std::move(message)), path_(std::move(path)) {
  // The path is added to what_ alone; message_ keeps the bare message.
  if (!path_.empty()) what_ += ": " + platform::toUtf8(path_);
}

std::wstring_view registryRootOf(std::wstring_view path) {
  if (path.empty() || path.front() != L'\\') return {};
  for (std::wstring_view root : kRegistryRoots)
    if (path.substr(1, root.size()) == root) return root;
  return {};
}

// path_ leaves out the root, so the path in an exception from this key starts below it.
RegistryKey::RegistryKey(std::wstring_view path, std::uint32_t access) : path_(path) {
  openKey(L"HKEY_LOCAL_MACHINE", path, access);
}

RegistryKey::RegistryKey(std::wstring_view root, std::wstring_view path, std::uint32_t access) : path_(path) {
  openKey(root, path, access);
}

// The subkey lies in the parent's view, wherever that placed the parent, so the
// access mask has no view to choose.
RegistryKey::RegistryKey(const RegistryKey& parent, std::wstring_view subKey, std::uint32_t /*access*/)
    : path_(parent.path_ + L"\\" + std::wstring(subKey)) {
  if (!parent.open_) throw KeyException(L"key not open", L"");
  const std::wstring handle = parent.handle_ + L"\\" + std::wstring(subKey);
  if (!platform::RegistryStore::instance().hasKey(handle)) throw KeyException(std::wstring(kKeyNotFoundText), path_);
  handle_ = handle;
  open_ = true;
}

void RegistryKey::openKey(std::wstring_view root, std::wstring_view below, std::uint32_t access) {
  close();
  std::wstring full(root);
  // An empty `below` opens the root itself, without a trailing backslash in its path.
  if (!below.empty()) full += L"\\" + std::wstring(below);
  const std::wstring handle = platform::registryViewPath(full, viewOf(access));
  if (!platform::RegistryStore::instance().hasKey(handle)) throw KeyException(std::wstring(kKeyNotFoundText), path_);
  handle_ = handle;
  open_ = true;
}

std::wstring RegistryKey::queryString(std::wstring_view name) const {
  if (!open_) throw KeyException(L"key not open", L"");
  const platform::RegistryValue* value = platform::RegistryStore::instance().value(handle_, name);
  // The limit counts the stored bytes, terminator included: 512 pass, 513 fail. A missing value
  // and one that is too long give the same error.
  if (!value || value->data.size() > kValueBufferBytes) throw KeyException(L"key query failed", path_);
  if (value->type != platform::kRegSz && value->type != platform::kRegExpandSz && value->type != platform::kRegMultiSz)
    throw KeyException(L"value not a string", path_);
  return stringOfData(value->data);
}

std::vector<std::wstring> RegistryKey::subKeyNames() const {
  if (!open_) throw KeyException(L"key not open", L"");
  return platform::RegistryStore::instance().subKeyNames(handle_);
}

std::vector<std::wstring> expandRegistryPath(std::wstring_view templatePath, std::wstring_view keyPath,
                                             std::wstring_view prefix) {
  const std::wstring_view root = registryRootOf(keyPath);
  if (root.empty()) return {};
  // The search starts at 1 to skip the leading backslash, so it finds the one that ends the root.
  // Without a second backslash the root's own subkeys are listed.
  const std::size_t second = keyPath.find(L'\\', 1);
  const std::wstring_view below = second == std::wstring_view::npos ? L"" : trimControls(keyPath.substr(second + 1));

  std::vector<std::wstring> names;
  for (std::uint32_t view : {kKeyRead | kKeyWow64_64Key, kKeyRead | kKeyWow64_32Key}) {
    try {
      names = RegistryKey(root, below, view).subKeyNames();
      // The first view that has the key wins, even when the key has no subkeys there; the two
      // views are not merged. If neither has it, `names` stays empty and so does the result.
      break;
    } catch (const KeyException&) {
    }
  }

  std::vector<std::wstring> expanded;
  const std::size_t star = templatePath.rfind(L'*');
  for (const std::wstring& name : names) {
    // An empty prefix lets every name through.
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::wstring copy(templatePath);
    if (star != std::wstring_view::npos) {
      // A prefix standing right before the star is replaced with it, because the name already
      // contains it: with prefix "jdk" and name "jdk1.8", `X\jdk*\bin` has its star at 5, is
      // replaced from 2 and becomes `X\jdk1.8\bin`. The size test keeps the unsigned subtraction
      // from wrapping. Only the last star is filled in, and a template without one is copied
      // unchanged for each matching name.
      const bool prefixBefore = star >= prefix.size() && templatePath.substr(star - prefix.size(), prefix.size()) == prefix;
      const std::size_t from = prefixBefore ? star - prefix.size() : star;
      copy.replace(from, star + 1 - from, name);
    }
    expanded.push_back(std::move(copy));
  }
  return expanded;
}

}  // namespace launcher
