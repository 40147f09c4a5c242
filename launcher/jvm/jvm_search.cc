/*
 * Finds the VM to launch in two stages. findJvm first tries a path given or recorded earlier,
 * which is used without any filtering, and only without one turns to the installed VMs. There
 * chooseJvm collects the records that satisfy the valid-VM list and the platform selector, drops
 * unsecured homes where that rule applies, and picks the first or the highest ranked. An empty
 * refusal text means acceptance throughout, and the same text feeds the trace.
 */
#include "launcher/jvm/jvm_search.h"

#include <algorithm>

#include "launcher/jvm/jvm_copy.h"
#include "launcher/jvm/jvm_trace.h"
#include "launcher/jvm/secure_folder.h"
#include "launcher/properties_table.h"
#include "launcher/tokenizer.h"
#include "launcher/trace.h"
#include "platform/host.h"

namespace launcher {

namespace {

// Whether `a` ranks below `b`.
bool ranksBelow(const JVM& a, const JVM& b, bool prefer32Bit) {
  // Equal versions give false both ways, which highestRankedJvm relies on to let the later record
  // win.
  if (a.architecture == b.architecture) return a.version < b.version;
  // The architectures differ here, so asking about `b` alone settles it: without the 32-bit
  // preference, a 32-bit 21 ranks below a 64-bit 8.
  return prefer32Bit ? b.architecture == 0 : b.architecture == 1;
}

// Why the platform selector refuses a record of `architecture`; empty when
// it passes.
std::wstring platformRefusal(int architecture, std::int64_t selector) {
  if (passesPlatformSelector(architecture, selector)) return L"";
  return L"platform selector " + std::to_wstring(selector) +
         (architecture == 1 ? L" refuses 64-bit VMs" : L" refuses 32-bit VMs");
}

void traceVerdict(const JVM& record, std::wstring_view rule, const std::wstring& refusal) {
  // Leaves before the subject is built, as executablePath() may look at the file system.
  if (!trace::on()) return;
  const std::wstring subject =
      trace::quoted(record.executablePath().path()) + L": " + std::wstring(rule);
  if (refusal.empty())
    trace::event("taken", subject);
  else
    trace::event("refused", subject + L": " + refusal);
}

}  // namespace

std::unique_ptr<JVM> reuseRecordedJvm(const PropertiesTable& properties, const std::wstring& propertiesFolder,
                                      const std::wstring& givenVm, const LaunchSettings& settings) {
  const std::wstring currentVm = properties.currentVm();
  const FilePath given(givenVm);
  if (currentVm.empty() && !given.exists()) return nullptr;

  FilePath candidate = given;
  std::wstring source = L"RUK_VM argument ";
  // A missing or empty given file gives way to the recorded VM. A given folder does not: it stays
  // the candidate and is refused below, without the recorded VM being tried.
  if (!given.exists() || (!given.isDirectory() && given.size() == 0)) {
    candidate.setPath(currentVm);
    // With nothing recorded this yields the properties folder itself, which the folder test below
    // refuses.
    if (!candidate.isAbsolute()) candidate.setPath(propertiesFolder + L"/" + currentVm);
    source = L"current VM (ruk.nl.current.vm) ";
  }
  if (!candidate.exists() || candidate.isDirectory()) {
    if (trace::on())
      trace::event("source", source + trace::quoted(candidate.path()) + L": not an existing file");
    return nullptr;
  }
  if (trace::on()) trace::event("source", source + trace::quoted(candidate.path()));
  std::unique_ptr<JVM> record = jvmForExecutable(candidate, settings);
  traceCandidate(*record);
  traceVerdict(*record, L"used as it is, without the valid-VM list", L"");
  return record;
}

bool passesPlatformSelector(int architecture, std::int64_t selector) {
  return architecture == 1 ? selector != 3 : selector != 1;
}

JVM* highestRankedJvm(const std::vector<JVM*>& candidates, bool prefer32Bit) {
  // Needs at least one candidate; chooseJvm returns earlier when none is left.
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
  // Entries are the outer loop, so `chosen` is ordered by entry first and by place in the list
  // second. That order decides the pick when the first is wanted.
  for (const std::wstring& entry : entries.tokens()) {
    for (const std::unique_ptr<JVM>& record : list) {
      // Has to precede entryRefusal, which tests the record with its own settings and may start a
      // validator program with them.
      record->settings = settings;
      // A record already taken is skipped before the test, which keeps it single and spares
      // running a validator on it again.
      if (std::find(chosen.begin(), chosen.end(), record.get()) != chosen.end()) continue;
      std::wstring refusal = record->entryRefusal(entry);
      if (refusal.empty()) refusal = platformRefusal(record->architecture, selector);
      traceVerdict(*record, L"entry " + trace::quoted(entry), refusal);
      if (refusal.empty()) chosen.push_back(record.get());
    }
  }
  if (secureFolderRuleApplies(properties.secureFolderCheck()))
    std::erase_if(chosen, [](const JVM* record) {
      // Only a definite "unsecured" removes a record; one whose home cannot be examined stays.
      if (checkSecureFolder(record->home) != kFolderUnsecured) return false;
      traceVerdict(*record, L"secure-folder rule",
                   L"its home " + trace::quoted(record->home) + L" is unsecured");
      return true;
    });
  if (chosen.empty()) {
    if (trace::on())
      trace::event("choice", L"no VM taken of " + std::to_wstring(list.size()) + L" found");
    return nullptr;
  }

  const bool first = properties.jvmHigh() == L"0";
  // With selector 1 or 3 a single architecture is left, so the preference passed then decides
  // nothing. Other selectors pass false, and a 64-bit record wins over any 32-bit one.
  const JVM* pick =
      first ? chosen.front() : highestRankedJvm(chosen, selector == 1 || selector == 3);
  if (trace::on())
    trace::event("choice", trace::quoted(pick->executablePath().path()) +
                               (first ? L", the first" : L", the highest ranked") + L" of " +
                               std::to_wstring(chosen.size()) + L" taken");
  // `pick` still belongs to the list, so the caller gets a copy to own.
  return copyJvm(*pick, settings);
}

std::unique_ptr<JVM> chooseInstalledJvm(const PropertiesTable& properties, const LaunchSettings& settings) {
  return chooseJvm(installedJvms(properties), properties, settings);
}

std::wstring installerJvmPath(const std::wstring& startDirectory) {
  // Tried in this order, so a VM below Windows wins over one below Windows_Pure_64_Bit.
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
