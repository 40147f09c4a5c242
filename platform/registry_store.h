// The registry of this host: a tree of keys and typed values read from a text
// file in the registry export format ("Windows Registry Editor Version 5.00",
// [HKEY_...] sections, "name"="text", dword:, hex:, hex(N): lines). The file
// is named by RUK_REGISTRY, else /etc/ruk/registry.reg; a missing or
// unreadable file is an empty registry, a name that leads to something other
// than a regular file of at most kMaximumRegistryFileSize bytes an error.
// Malformed lines are skipped.
//
// Key paths are full paths with their root ("HKEY_LOCAL_MACHINE\SOFTWARE\X"),
// compared without regard to ASCII letter case. Values keep their data as the
// registry stores it: strings as UTF-16LE code units with their terminator.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum RegistryType : std::uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
  kRegQword = 11,
};

struct RegistryValue {
  std::uint32_t type = kRegNone;
  std::vector<std::uint8_t> data;
};

// The two views a 32-bit program on 64-bit Windows sees: in the 32-bit view
// HKEY_LOCAL_MACHINE\SOFTWARE\X is stored under SOFTWARE\Wow6432Node\X.
enum class RegistryView { k32Bit, k64Bit };

// The stored path of `path` in `view`.
std::wstring registryViewPath(std::wstring_view path, RegistryView view);

// The largest registry file read: room for whole exported hives, where the
// launcher's own needs are a few kilobytes.
inline constexpr std::uint64_t kMaximumRegistryFileSize = 64u << 20;

class RegistryStore {
 public:
  // Parses an export file's bytes: UTF-16LE with its byte order mark (what
  // the registry editor writes), else UTF-8 (with or without a mark).
  static RegistryStore parse(std::string_view bytes);

  // The registry of this process, read from its file on first use. Throws
  // std::runtime_error when the file named is not a regular file or is larger
  // than kMaximumRegistryFileSize.
  static const RegistryStore& instance();
  // The file instance() reads: RUK_REGISTRY, else /etc/ruk/registry.reg.
  static std::string filePath();
  // Puts `store` in the place of the process's registry (for tests).
  static void replaceInstance(RegistryStore store);

  bool hasKey(std::wstring_view path) const;
  // The names of the key's direct subkeys in the registry's own order
  // (ASCII letter case ignored); empty for a missing key.
  std::vector<std::wstring> subKeyNames(std::wstring_view path) const;
  // The value `name` of the key ("" is the key's default value); null when
  // the key or the value is missing.
  const RegistryValue* value(std::wstring_view path, std::wstring_view name) const;

 private:
  struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const;
  };
  // A key knows its subkeys by name (the spelling first seen) and index in
  // keys_, never by full path: the store stays linear in the file however
  // deep its keys are, and no walk over it needs a frame per level.
  struct Key {
    std::map<std::wstring, std::size_t, CaseInsensitiveLess> subKeys;
    std::map<std::wstring, RegistryValue, CaseInsensitiveLess> values;
  };
  static constexpr std::size_t kTop = 0;

  // The index of the key at `path`, or nothing when it is missing.
  std::optional<std::size_t> findKey(std::wstring_view path) const;
  // The index of the key at `path`, created with its parents when missing.
  std::size_t createKey(std::wstring_view path);
  // Removes the key and everything beneath it.
  void deleteKey(std::wstring_view path);

  friend class RegistryFileParser;
  // keys_[kTop] holds the roots (HKEY_...) as its subkeys. A deleted key's
  // entry stays, emptied and unreachable.
  std::vector<Key> keys_ = std::vector<Key>(1);
};

}  // namespace platform
