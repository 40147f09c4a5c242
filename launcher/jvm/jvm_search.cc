#include "launcher/jvm/jvm_search.h"

#include <algorithm>

#include "launcher/jvm/jvm_copy.h"
#include "launcher/jvm/secure_folder.h"
#include "launcher/properties_table.h"
#include "launcher/tokenizer.h"
#include "platform/host.h"

namespace launcher {

namespace {

// Whether `a` ranks below `b`.
bool ranksBelow(const JVM& a, const JVM& b, bool prefer32Bit) {
  if (a.architecture == b.architecture) return a.version < b.version;
  return prefer32Bit ? b.architecture == 0 : b.architecture == 1;
}

}  // namespace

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

bool passesPlatformSelector(int architecture, std::int64_t selector) {
  return architecture == 1 ? selector != 3 : selector != 1;
}

JVM* highestRankedJvm(const std::vector<JVM*>& candidates, bool prefer32Bit) {
  JVM* best = candidates.front();
  for (JVM* candidate : candidates)
    if (!ranksBelow(*candidate, *best, prefer32Bit)) best = candidate;
  return best;
}

std::unique_ptr<JVM> chooseJvm(JvmList& list, const PropertiesTable& properties, const LaunchSettings& settings) {
  const std::int64_t selector = properties.launcherPlatform();
  std::vector<JVM*> chosen;
  // The entries of the list: its value split at blanks.
  const Tokenizer entries(properties.validVmList(), L" ");
  for (const std::wstring& entry : entries.tokens()) {
    for (const std::unique_ptr<JVM>& record : list) {
      record->settings = settings;
      if (std::find(chosen.begin(), chosen.end(), record.get()) != chosen.end()) continue;
      if (record->matchesEntry(entry) && passesPlatformSelector(record->architecture, selector))
        chosen.push_back(record.get());
    }
  }
  if (secureFolderRuleApplies(properties.secureFolderCheck()))
    std::erase_if(chosen, [](const JVM* record) { return checkSecureFolder(record->home) == kFolderUnsecured; });
  if (chosen.empty()) return nullptr;

  const JVM* pick = properties.jvmHigh() == L"0" ? chosen.front() : highestRankedJvm(chosen, selector == 1 || selector == 3);
  return copyJvm(*pick, settings);
}

std::unique_ptr<JVM> chooseInstalledJvm(const PropertiesTable& properties, const LaunchSettings& settings) {
  return chooseJvm(installedJvms(properties), properties, settings);
}

std::wstring installerJvmPath(const std::wstring& startDirectory) {
  for (const wchar_t* relative : {L"/Windows/resource/jre/bin/java", L"/Windows/resource/jre/jre/bin/java",
                                  L"/Windows_Pure_64_Bit/resource/jre/bin/java",
                                  L"/Windows_Pure_64_Bit/resource/jre/jre/bin/java"}) {
    const FilePath candidate(startDirectory + relative + platform::kExeSuffix);
    if (candidate.exists()) return candidate.path();
  }
  return {};
}

std::unique_ptr<JVM> findJvm(const PropertiesTable& properties, const std::wstring& propertiesFolder,
                             const std::wstring& givenVm, const LaunchSettings& settings) {
  if (std::unique_ptr<JVM> reused = reuseRecordedJvm(properties, propertiesFolder, givenVm, settings)) return reused;
  return chooseInstalledJvm(properties, settings);
}

}  // namespace launcher
