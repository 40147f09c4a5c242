/*
 * Binds the decision made by provisionJvm to the launcher's real searches, the installer's own VM
 * and the pack installation. runProvisioningStep fills a table of callbacks and hands it to
 * provisionJvm, which calls those its option needs. Each callback runs its work through traced, so
 * the trace shows the step and then its outcome. The callbacks hold options and context by
 * reference, which is sound because the table does not outlive the call.
 */
#include "launcher/provision/provision_step.h"

#include <functional>

#include "launcher/jvm/jvm_search.h"
#include "launcher/jvm/spec_search.h"
#include "launcher/properties_table.h"
#include "launcher/provision/provisioning.h"
#include "launcher/provision/vm_pack_install.h"
#include "launcher/trace.h"

namespace launcher {
namespace {

// Runs one provisioning step and traces what it settled on.
std::unique_ptr<JVM> traced(std::wstring_view step, const std::function<std::unique_ptr<JVM>()>& run) {
  // The name goes out before the step runs, so a step that hangs or ends the process can still be
  // identified in the trace.
  if (trace::on()) trace::event("provision", std::wstring(step));
  std::unique_ptr<JVM> found = run();
  if (trace::on())
    trace::event("provision", std::wstring(step) + L": " +
                                  (found ? L"gave " + trace::quoted(found->executablePath().path()) : L"gave no VM"));
  return found;
}

void traceOptions(const BuildOptions& options) {
  const std::wstring option = options.option();
  std::wstring details = L"build option " + trace::quoted(option);
  // A search number is traced just for the option it belongs to; the other option's number plays
  // no part in the decision.
  if (option == L"withvm") details += L", search option " + std::to_wstring(options.withVmSearchOption());
  if (option == L"withoutvm") details += L", search option " + std::to_wstring(options.withoutVmSearchOption());
  if (option != L"withvm" && option != L"withoutvm") details += L": no VM is provisioned";
  details += options.specSearchApplies() ? L", specification files searched" : L", installed VMs searched";
  trace::event("provision", details);
}

}  // namespace

std::unique_ptr<JVM> runProvisioningStep(const BuildOptions& options, const ProvisioningContext& context) {
  if (trace::on()) traceOptions(options);
  const ProvisioningSteps steps{
      .specSearch =
          [&](const std::vector<std::wstring>& names) {
            return traced(L"specification-file search", [&] {
              return findSpecifiedJvm(names, context.launcherProperties.launcherPlatform(), context.settings);
            });
          },
      .chooseInstalled =
          [&] {
            return traced(L"installed-VM search",
                          [&] { return chooseInstalledJvm(context.launcherProperties, context.settings); });
          },
      .findInstalled =
          [&] {
            // Traced under the same name as the other installed-VM search, but this one is also
            // given the properties folder and the given VM.
            return traced(L"installed-VM search", [&] {
              return findJvm(context.launcherProperties, context.propertiesFolder, context.givenVm, context.settings);
            });
          },
      .installerJvm =
          [&] {
            // Worked out ahead of the step because the traced name quotes it.
            const std::wstring path = installerJvmPath(context.startDirectory);
            return traced(L"the installer's own VM " + trace::quoted(path),
                          [&] { return jvmForExecutable(FilePath(path), context.settings); });
          },
      .installPack =
          [&](const VmPackSource& source) {
            const std::wstring step =
                L"VM pack " + trace::quoted(source.url) +
                (source.checksumApplies ? L", checksum " + trace::quoted(source.checksum) : L", no checksum") +
                (options.allowsUncheckedDownload() ? L", unchecked download allowed" : L"");
            return traced(step, [&] {
              // The limit and the permission for an unchecked download come from the build
              // properties, while the folder and silence come from the run.
              return installVmPack(source, {.startDirectory = context.startDirectory,
                                            .allowUnchecked = options.allowsUncheckedDownload(),
                                            .silent = context.silent,
                                            .maxPackBytes = options.maxPackBytes()},
                                   context.settings);
            });
          },
  };
  return provisionJvm(options, steps);
}

}  // namespace launcher
