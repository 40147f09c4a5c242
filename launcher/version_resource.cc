#include "launcher/version_resource.h"

#include "launcher/trace.h"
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
  if (trace::on()) trace::event("company", trace::quoted(executable.path()) + L": " + info->companyName);
  return info->companyName;
}

}  // namespace launcher
