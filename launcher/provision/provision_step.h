// The provisioning step as the run sequence calls it: the decision of
// provisioning.h over the launcher's real searches, the installer's own VM
// and the VM pack installation.
#pragma once

#include <memory>
#include <string>

#include "launcher/jvm/jvm.h"
#include "launcher/provision/build_options.h"

namespace launcher {

class PropertiesTable;

// What the launcher knows when it provisions a VM.
struct ProvisioningContext {
  const PropertiesTable& launcherProperties;
  // The folder of the launcher properties file (relative recorded VMs).
  std::wstring propertiesFolder;
  // The text given after RUK_VM (empty when none).
  std::wstring givenVm;
  const LaunchSettings& settings;
  // The current directory when the launcher started: the installer's files
  // lie below it, in Windows or Windows_Pure_64_Bit.
  std::wstring startDirectory;
  bool silent = false;
};

// The VM the build properties provide, or nothing (the run then ends with
// message 101).
std::unique_ptr<JVM> runProvisioningStep(const BuildOptions& options, const ProvisioningContext& context);

}  // namespace launcher
