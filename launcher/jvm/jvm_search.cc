#include "launcher/jvm/jvm_search.h"

#include "launcher/properties_table.h"

namespace launcher {

std::unique_ptr<JVM> reuseRecordedJvm(const PropertiesTable& properties, const std::wstring& propertiesFolder,
                                      const std::wstring& givenVm, const LaunchSettings& settings) {
  const std::wstring currentVm = properties.currentVm();
  const FilePath given(givenVm);
  if (currentVm.empty() && !given.exists()) return nullptr;

  FilePath candidate = given;
  if (!given.exists() || (!given.isDirectory() && given.size() == 0)) {
    candidate.setPath(currentVm);
    if (!candidate.isAbsolute()) candidate.setPath(propertiesFolder + L"/" + currentVm);
  }
  if (!candidate.exists() || candidate.isDirectory()) return nullptr;
  return jvmForExecutable(candidate, settings);
}

std::unique_ptr<JVM> chooseInstalledJvm(const PropertiesTable&, const LaunchSettings&) { return nullptr; }

std::unique_ptr<JVM> findJvm(const PropertiesTable& properties, const std::wstring& propertiesFolder,
                             const std::wstring& givenVm, const LaunchSettings& settings) {
  if (std::unique_ptr<JVM> reused = reuseRecordedJvm(properties, propertiesFolder, givenVm, settings)) return reused;
  return chooseInstalledJvm(properties, settings);
}

}  // namespace launcher
