/*
 * Turns the launcher's build properties into typed answers. BuildOptions::load looks for the file
 * beside the executable as it was started, then beside the program a symbolic link leads to, and
 * keeps the parsed table. The accessors look their keys up in that table when called, so none
 * depends on another having run first. Switches compare text with exactly "true", while numbers go
 * through integer(), which supplies a default for an absent key.
 */
#include "launcher/provision/build_options.h"

#include <algorithm>

#include "launcher/property_values.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace launcher {

std::optional<FilePath> buildPropertiesPath(const FilePath& executable) {
  const std::wstring extension = executable.extension();
  if (extension != L"exe" && !(std::wstring_view(platform::kExeSuffix).empty() && !executable.hasExtension()))
    return std::nullopt;
  return FilePath(executable.parent(L".") + platform::kDirSeparator + L"jvmspecs" + platform::kDirSeparator +
                  L"jvmspecs.properties");
}

std::optional<BuildOptions> BuildOptions::load(const FilePath& executable) {
  std::optional<FilePath> path = buildPropertiesPath(executable);
  if (!path || !path->exists()) {
    // Started through a symbolic link: the installer's files lie beside the
    // program the link leads to.
    const std::wstring real = platform::toWide(platform::resolvedPath(executable.hostPath()));
    // An empty result gives nowhere else to look, and an unchanged path would repeat the lookup
    // that has just failed.
    if (real.empty() || real == executable.path()) return std::nullopt;
    // The extension rule is applied again to the link's target, so a link named "run" that leads
    // to "tool.sh" still yields no options.
    path = buildPropertiesPath(FilePath(real));
    if (!path || !path->exists()) return std::nullopt;
  }
  PropertiesTable properties;
  properties.load(*path);
  return BuildOptions(std::move(properties));
}

std::int32_t BuildOptions::integer(std::wstring_view key, std::int32_t fallback) const {
  // The fallback covers an absent key only; a key that is present with a malformed value gets what
  // integerValue makes of it.
  return properties_.contains(key) ? integerValue(properties_.get(key)) : fallback;
}

std::wstring BuildOptions::option() const { return text(L"build.option"); }

std::int32_t BuildOptions::withVmSearchOption() const { return integer(L"build.with.vm.search.option", 20); }

std::int32_t BuildOptions::withoutVmSearchOption() const { return integer(L"build.without.vm.search.option", 10); }

bool BuildOptions::specSearchApplies() const {
  return text(L"build.jvmspec.applicable") == L"true" && integer(L"build.jvmspec.total.num", 0) >= 1;
}

std::vector<std::wstring> BuildOptions::specFileNames() const {
  std::vector<std::wstring> names;
  // Past the table's size every key is missing and the search stops at the
  // first missing file, so a huge count need not be walked to its end.
  const std::int64_t total = std::min<std::int64_t>(integer(L"build.jvmspec.total.num", 0),
                                                    static_cast<std::int64_t>(properties_.table().size()) + 1);
  // A count of zero or below lists nothing. With 5 keys in the table and a count of 1000000, total
  // is 6, so at least one of the names comes from a missing key.
  for (std::int64_t n = 0; n < total; ++n) names.push_back(text(L"build.jvmspec." + std::to_wstring(n)));
  return names;
}

VmPackSource BuildOptions::notFoundPack() const {
  return {text(L"build.without.vm.not.found.download.url"),
          text(L"build.without.vm.not.found.download.url.md5Checksum.applicable") == L"true",
          text(L"build.without.vm.not.found.download.url.md5Checksum.value")};
}

VmPackSource BuildOptions::directPack() const {
  return {text(L"build.without.vm.direct.download.url"),
          text(L"build.without.vm.dont.search.download.url.md5Checksum.applicable") == L"true",
          text(L"build.without.vm.dont.search.download.url.md5Checksum.value")};
}

bool BuildOptions::allowsUncheckedDownload() const {
  return text(L"build.without.vm.allow.unchecked.download") == L"true";
}

std::uint64_t BuildOptions::maxPackBytes() const {
  const std::int32_t megabytes = integer(L"build.without.vm.pack.max.megabytes", 0);
  // Widening comes before the shift because 4096 MiB is already 2^32 bytes, which 32 bits cannot
  // hold.
  return megabytes > 0 ? static_cast<std::uint64_t>(megabytes) << 20 : kDefaultMaxPackBytes;
}

}  // namespace launcher
