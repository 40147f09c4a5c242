// Registry access for the VM search, the executable description and the
// platform hints of JVM specification files: one open key with string-value
// reads and subkey listing, and the expansion of a key path with a name
// prefix into the paths of the matching subkeys.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

class RegistryException : public std::exception {
 public:
  explicit RegistryException(std::wstring message);
  const std::wstring& message() const { return message_; }
  const char* what() const noexcept override { return what_.c_str(); }

 protected:
  std::string what_;

 private:
  std::wstring message_;
};

// A key that could not be opened or read; `path` names it (empty for a key
// that is not open).
class KeyException : public RegistryException {
 public:
  KeyException(std::wstring message, std::wstring path);
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// Access masks. The 64-bit-view flag selects that view; without it a key is
// opened in the 32-bit view, the default of the 32-bit program this launcher
// stands in for.
inline constexpr std::uint32_t kKeyQueryValue = 0x0001;
inline constexpr std::uint32_t kKeyEnumerateSubKeys = 0x0008;
inline constexpr std::uint32_t kKeyRead = 0x20019;
inline constexpr std::uint32_t kKeyWow64_64Key = 0x0100;
inline constexpr std::uint32_t kKeyWow64_32Key = 0x0200;

// The root keys, in the order their names are tried as prefixes of a path.
inline constexpr std::wstring_view kRegistryRoots[] = {
    L"HKEY_CLASSES_ROOT",      L"HKEY_CURRENT_USER",        L"HKEY_LOCAL_MACHINE",
    L"HKEY_USERS",             L"HKEY_PERFORMANCE_DATA",    L"HKEY_PERFORMANCE_TEXT",
    L"HKEY_PERFORMANCE_NLSTEXT", L"HKEY_CURRENT_CONFIG",    L"HKEY_DYN_DATA",
};

// The root named at the start of `path` ("\HKEY_LOCAL_MACHINE\..." gives
// "HKEY_LOCAL_MACHINE"); empty when it starts with none.
std::wstring_view registryRootOf(std::wstring_view path);

class RegistryKey {
 public:
  // Opens `path` below HKEY_LOCAL_MACHINE. Throws KeyException with the path
  // and the system's text for the failure.
  RegistryKey(std::wstring_view path, std::uint32_t access);
  // Opens `path` below the root named `root` (see kRegistryRoots).
  RegistryKey(std::wstring_view root, std::wstring_view path, std::uint32_t access);
  // Opens `subKey` below `parent`; its path is the parent's, "\" and `subKey`.
  RegistryKey(const RegistryKey& parent, std::wstring_view subKey, std::uint32_t access);
  ~RegistryKey() { close(); }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // The value `name` as text. Throws KeyException "key not open", "key query
  // failed" (missing, or longer than 512 bytes) or "value not a string".
  // The parts of a multi-string are joined without separator; expandable
  // strings are not expanded.
  std::wstring queryString(std::wstring_view name) const;
  // The names of the direct subkeys, in enumeration order. Throws
  // KeyException "key not open".
  std::vector<std::wstring> subKeyNames() const;

  void close() { open_ = false; }
  bool isOpen() const { return open_; }
  const std::wstring& path() const { return path_; }
  // The key as the registry store names it: its full path in its view.
  const std::wstring& handle() const { return handle_; }

 private:
  void openKey(std::wstring_view root, std::wstring_view below, std::uint32_t access);

  bool open_ = false;
  std::wstring path_;
  std::wstring handle_;
};

// The expansion of a name prefix: each subkey of `keyPath` (a path with its
// root, "\HKEY_LOCAL_MACHINE\SOFTWARE\Vendor") whose name begins with
// `prefix` gives a copy of `templatePath` in which the prefix and the "*"
// at its last "*" are replaced by the subkey name; in enumeration order. The
// key is read in the 64-bit view, else in the 32-bit one. Empty when neither
// opens.
std::vector<std::wstring> expandRegistryPath(std::wstring_view templatePath, std::wstring_view keyPath,
                                             std::wstring_view prefix);

}  // namespace launcher
