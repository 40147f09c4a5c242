/*
 * Chooses provisioning steps from the build option and its search number, and runs them in order
 * until one yields a VM. provisionJvm compares the option text exactly, case included, then withVm
 * or withoutVm turns the number into calls on the ProvisioningSteps callbacks. The callbacks do
 * the real work, so a caller must set each one its options can reach.
 */
#include "launcher/provision/provisioning.h"

namespace launcher {
namespace {

// The search over the listed specification files when the build properties
// ask for it, else the installed-VM search in the variant the caller names.
std::unique_ptr<JVM> search(const BuildOptions& options, const ProvisioningSteps& steps,
                            const std::function<std::unique_ptr<JVM>()>& installedSearch) {
  // When the listed files yield nothing, the installed VMs are not searched in their place; the
  // next step is the caller's fallback, if it has one.
  if (options.specSearchApplies()) return steps.specSearch(options.specFileNames());
  return installedSearch();
}

std::unique_ptr<JVM> withVm(const BuildOptions& options, const ProvisioningSteps& steps) {
  switch (options.withVmSearchOption()) {
    case 20:
      if (std::unique_ptr<JVM> found = search(options, steps, steps.chooseInstalled)) return found;
      return steps.installerJvm();
    case 21:
      return steps.installerJvm();
    default:
      return nullptr;
  }
}

std::unique_ptr<JVM> withoutVm(const BuildOptions& options, const ProvisioningSteps& steps) {
  switch (options.withoutVmSearchOption()) {
    case 10:
      return search(options, steps, steps.findInstalled);
    case 11:
      if (std::unique_ptr<JVM> found = search(options, steps, steps.findInstalled)) return found;
      return steps.installPack(options.notFoundPack());
    case 12:
      return steps.installPack(options.directPack());
    default:
      return nullptr;
  }
}

}  // namespace

std::unique_ptr<JVM> provisionJvm(const BuildOptions& options, const ProvisioningSteps& steps) {
  const std::wstring option = options.option();
  if (option == L"withvm") return withVm(options, steps);
  if (option == L"withoutvm") return withoutVm(options, steps);
  return nullptr;
}

}  // namespace launcher
