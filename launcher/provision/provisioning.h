// The provisioning step of the run sequence: with an installer's build
// properties present, they alone decide how a VM is obtained. "withvm"
// installers search the machine and fall back to their own VM (20) or take
// their own VM at once (21); "withoutvm" installers search only (10), search
// and download a VM pack when nothing is found (11), or download at once (12).
// Any other option or value provisions no VM.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/jvm/jvm.h"
#include "launcher/provision/build_options.h"

namespace launcher {

// The operations the decision calls; each yields a VM or nothing.
struct ProvisioningSteps {
  // The search driven by the named specification files.
  std::function<std::unique_ptr<JVM>(const std::vector<std::wstring>& specFileNames)> specSearch;
  // The installed-VM search without the reuse of the recorded VM.
  std::function<std::unique_ptr<JVM>()> chooseInstalled;
  // The ordinary installed-VM search, which first reuses the recorded VM.
  std::function<std::unique_ptr<JVM>()> findInstalled;
  // The installer's own VM: a record for its executable, or for the empty
  // path when it has none (the start then fails and says so).
  std::function<std::unique_ptr<JVM>()> installerJvm;
  // Downloads, checks and unpacks a VM pack.
  std::function<std::unique_ptr<JVM>(const VmPackSource& source)> installPack;
};

std::unique_ptr<JVM> provisionJvm(const BuildOptions& options, const ProvisioningSteps& steps);

}  // namespace launcher
