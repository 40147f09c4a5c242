#include "launcher/version_resource.h"

#include <cstdio>

#include "launcher/trace_format.h"
#include "platform/strings.h"
#include "platform/version_info.h"

namespace launcher {

bool productVersion(const FilePath& executable, std::array<std::uint16_t, 4>& parts,
                    std::wstring* source) {
  const auto info = platform::readVersionInfo(executable.hostPath());
  if (!info || !info->productVersion) return false;
  parts = *info->productVersion;
  if (source)
    *source = info->releaseFile.empty()
                  ? L"version resource"
                  : L"release file " + trace::quoted(platform::toWide(info->releaseFile));
  return true;
}

std::wstring companyName(const FilePath& executable) {
  const auto info = platform::readVersionInfo(executable.hostPath());
  if (!info || info->companyName.empty()) return {};
  std::printf("company: %s\n", platform::toUtf8(info->companyName).c_str());
  std::fflush(stdout);
  return info->companyName;
}

}  // namespace launcher
