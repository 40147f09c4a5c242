#include "launcher/provision/provision_step.h"

#include "launcher/jvm/jvm_search.h"
#include "launcher/jvm/spec_search.h"
#include "launcher/properties_table.h"
#include "launcher/provision/provisioning.h"
#include "launcher/provision/vm_pack_install.h"

namespace launcher {

std::unique_ptr<JVM> runProvisioningStep(const BuildOptions& options, const ProvisioningContext& context) {
  const ProvisioningSteps steps{
      .specSearch =
          [&](const std::vector<std::wstring>& names) {
            return findSpecifiedJvm(names, context.launcherProperties.launcherPlatform(), context.settings);
          },
      .chooseInstalled = [&] { return chooseInstalledJvm(context.launcherProperties, context.settings); },
      .findInstalled =
          [&] {
            return findJvm(context.launcherProperties, context.propertiesFolder, context.givenVm, context.settings);
          },
      .installerJvm =
          [&] { return jvmForExecutable(FilePath(installerJvmPath(context.startDirectory)), context.settings); },
      .installPack =
          [&](const VmPackSource& source) {
            return installVmPack(source, {.startDirectory = context.startDirectory,
                                          .allowUnchecked = options.allowsUncheckedDownload(),
                                          .silent = context.silent},
                                 context.settings);
          },
  };
  return provisionJvm(options, steps);
}

}  // namespace launcher
