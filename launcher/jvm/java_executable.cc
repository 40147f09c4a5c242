#include "launcher/jvm/java_executable.h"

#include "launcher/jvm/registered_jre.h"
#include "launcher/version_resource.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace launcher {

namespace {

std::wstring exe(std::wstring_view name) { return std::wstring(name) + platform::kExeSuffix; }

bool isMicrosoftVmName(const std::wstring& name) { return name == exe(L"jview") || name == exe(L"wjview"); }

bool existsIn(const std::wstring& folder, std::wstring_view name) {
  return FilePath(folder + L"/" + std::wstring(name)).exists();
}

// The generation a VM belongs to, told by what its installation holds beside
// the executable: pack200 came with 5, the client and server VMs with 4,
// HotSpot with 3, the classic VM with 2. 0.0.0 when none is there.
JvmVersion versionFromFolderContents(const std::wstring& folder) {
  struct Probe {
    std::wstring relative;
    JvmVersion version;
  };
  const Probe probes[] = {
      {exe(L"pack200"), {5, 0, 0}},
      {L"client", {4, 0, 0}},
      {L"../jre/bin/client", {4, 0, 0}},
      {L"server", {4, 0, 0}},
      {L"../jre/bin/server", {4, 0, 0}},
      {L"hotspot", {3, 0, 0}},
      {L"../jre/bin/hotspot", {3, 0, 0}},
      {L"classic", {2, 0, 0}},
  };
  for (const Probe& probe : probes)
    if (existsIn(folder, probe.relative)) return probe.version;
  return JvmVersion();
}

}  // namespace

bool isJreExecutableName(const std::wstring& name) { return name == exe(L"jre") || name == exe(L"jrew"); }

bool isWindowsSystemFolder(const std::wstring& folder) {
  const std::wstring name = FilePath(folder).name(true);
  return name == L"system32" || name == L"syswow64";
}

JavaExecutable::JavaExecutable(FilePath executable)
    : executable_(std::move(executable)), name_(executable_.name(true)) {}

std::wstring JavaExecutable::home() const {
  const FilePath folder = executable_.parentFile();
  if (folder.name().find(L"bin") != std::wstring::npos) return folder.parent(L".");
  return folder.path();
}

JvmKind JavaExecutable::kind() const {
  if (isMicrosoftVmName(name_)) return JvmKind::MicrosoftVm;
  if (isJreExecutableName(name_)) return JvmKind::Jre;
  return existsIn(executable_.parent(L"."), exe(L"javac")) ? JvmKind::Jdk : JvmKind::Jre;
}

std::wstring JavaExecutable::vendor() const {
  if (!vendor_) {
    if (isMicrosoftVmName(name_)) {
      vendor_ = L"Microsoft";
    } else {
      const std::wstring company = platform::asciiLower(companyName(executable_));
      vendor_ = company.find(L"ibm") != std::wstring::npos ? L"IBM" : L"Sun";
    }
  }
  return *vendor_;
}

const JavaExecutable::ProductVersion& JavaExecutable::productVersion() const {
  if (!productVersion_) {
    std::array<std::uint16_t, 4> parts{};
    productVersion_ = launcher::productVersion(executable_, parts, &productVersionSource_)
                          ? ProductVersion(parts)
                          : std::nullopt;
  }
  return *productVersion_;
}

JvmVersion JavaExecutable::version(std::wstring* source) const {
  std::wstring ignored;
  std::wstring& from = source ? *source : ignored;
  const JvmKind vmKind = kind();
  if (vmKind == JvmKind::MicrosoftVm) {
    from = L"the Microsoft VM's name";
    return JvmVersion(1, 4, 0);
  }
  if (const ProductVersion& product = productVersion()) {
    from = productVersionSource_;
    const auto& p = *product;
    return p[0] == 1 ? JvmVersion(p[1], p[2], p[3]) : JvmVersion(p[0], p[1], p[2]);
  }
  if (isWindowsSystemFolder(home())) {
    from = L"the registered runtime";
    const std::wstring registered = registeredJreVersionText();
    return JvmVersion::parse(registered.empty() ? L"0.0.0.0" : registered);
  }
  const std::wstring folder = executable_.parent(L".");
  const JvmVersion probed = versionFromFolderContents(folder);
  if (probed != JvmVersion()) {
    from = L"the files beside the executable";
    // The browser plug-in beside a runtime carries the exact version.
    const std::wstring pluginFolder = vmKind == JvmKind::Jre ? folder : folder + L"/../jre/bin";
    std::array<std::uint16_t, 4> q{};
    if (!launcher::productVersion(FilePath(pluginFolder + L"/NPJava32.dll"), q, &from))
      return probed;
    return JvmVersion(q[1], q[2], q[1] >= 4 ? static_cast<std::uint16_t>(q[3] / 10) : q[3]);
  }
  from = L"the files beside the executable";
  if (isJreExecutableName(name_) || existsIn(folder, exe(L"jre")) || existsIn(folder, exe(L"jrew")))
    return JvmVersion(1, 0, 0);
  from = L"nothing (no version information)";
  return JvmVersion();
}

}  // namespace launcher
