// Version information of an executable: its product version (four 16-bit
// numbers) and the company that made it. For a Windows image (PE) it comes
// from the VS_VERSIONINFO resource, parsed here; for any other file (an ELF
// `java`) from the JDK's "release" file in the home folder above the
// executable's folder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct VersionInfo {
  // dwProductVersionMS high and low word, then dwProductVersionLS high and low.
  std::optional<std::array<std::uint16_t, 4>> productVersion;
  // The CompanyName of the string table 040904b0 (US English, Unicode); empty
  // when there is none.
  std::wstring companyName;
  // The JDK release file readVersionInfo read it from; empty when it came
  // from a version resource.
  std::string releaseFile;
};

// The version resource of a PE image held in `image`; nothing when the bytes
// are not a PE image or it has no version resource. Bounds are checked
// throughout: any image, however damaged, is safe to pass.
std::optional<VersionInfo> parsePeVersionInfo(std::string_view image);

// The version information a JDK "release" file gives: JAVA_VERSION as the
// product version (17.0.15 -> 17.0.15.0, 1.8.0_391 -> 1.8.0.391, 21 -> 21.0.0.0)
// and IMPLEMENTOR as the company, each when the file has it (a JAVA_VERSION
// that is not a version leaves the product version unset). Nothing when the
// file gives neither.
std::optional<VersionInfo> parseJdkRelease(std::string_view releaseText);

// The version information of the executable at `path`: from its resource
// when it is a PE image, else from the release file of the JDK it belongs to
// (the folder above its folder, looked up first as named, then with symbolic
// links resolved, so /usr/bin/java finds its JDK). Nothing when neither
// applies.
std::optional<VersionInfo> readVersionInfo(const std::string& path);

}  // namespace platform
