// An installer's build properties: jvmspecs/jvmspecs.properties beside the
// launcher, whose "build." keys say how the installer was built (with a VM of
// its own or without) and so how the launcher obtains a VM: search the
// machine, take the installer's own VM, or download a VM pack.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "launcher/file_path.h"
#include "launcher/properties_table.h"

namespace launcher {

// Where a VM pack comes from and how it is checked: one URL with its checksum
// switch and expected MD5.
// A runtime pack is a few hundred MiB (a whole JDK zipped is about 200):
// 1 GiB leaves room for any of them and bounds what a server can make the
// launcher write.
inline constexpr std::uint64_t kDefaultMaxPackBytes = 1ull << 30;

struct VmPackSource {
  std::wstring url;
  // The checksum switch is exactly "true".
  bool checksumApplies = false;
  std::wstring checksum;
};

// The build properties file of the launcher at `executable`:
// <its folder>/jvmspecs/jvmspecs.properties. Only a launcher with the host's
// executable suffix (none here) or the Windows "exe" extension in any letter
// case has one; any other extension means none.
std::optional<FilePath> buildPropertiesPath(const FilePath& executable);

class BuildOptions {
 public:
  explicit BuildOptions(PropertiesTable properties) : properties_(std::move(properties)) {}

  // The options of the launcher at `executable` when its build properties
  // file exists (read as launcher properties files are); nothing otherwise.
  // Throws FileException when the file exists but cannot be read.
  static std::optional<BuildOptions> load(const FilePath& executable);

  // "withvm", "withoutvm" or anything else (no VM is provisioned).
  std::wstring option() const;
  // 20 (search, then the installer's VM) or 21 (the installer's VM only).
  std::int32_t withVmSearchOption() const;
  // 10 (search), 11 (search, else download) or 12 (download only).
  std::int32_t withoutVmSearchOption() const;
  // Searches are driven by the listed specification files: the switch is
  // exactly "true" and at least one file is listed.
  bool specSearchApplies() const;
  // The names of the listed specification files, keys 0 to total - 1.
  std::vector<std::wstring> specFileNames() const;
  // The pack of option 11 ("not.found" URL and checksum keys).
  VmPackSource notFoundPack() const;
  // The pack of option 12: the "direct" URL with the "dont.search" checksum
  // keys, as installer builds write them.
  VmPackSource directPack() const;
  // Our own key: a pack fetched over plain HTTP or FTP without a checksum is
  // accepted only when "build.without.vm.allow.unchecked.download" is
  // exactly "true".
  bool allowsUncheckedDownload() const;
  // Our own key: the largest VM pack fetched, in bytes, from
  // "build.without.vm.pack.max.megabytes" (a positive count of MiB);
  // kDefaultMaxPackBytes when absent or not a positive number.
  std::uint64_t maxPackBytes() const;

 private:
  std::wstring text(std::wstring_view key) const { return properties_.get(key); }
  std::int32_t integer(std::wstring_view key, std::int32_t fallback) const;

  PropertiesTable properties_;
};

}  // namespace launcher
