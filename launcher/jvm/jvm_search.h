// Finding the VM to start when none was named with RUK_VM: the VM used before
// (recorded in "ruk.nl.current.vm") when it is still there, else the best of
// the VMs installed on the machine.
#pragma once

#include <memory>
#include <string>

#include "launcher/jvm/jvm.h"
#include "launcher/launch_settings.h"

namespace launcher {

class PropertiesTable;

// The VM given with RUK_VM (`givenVm`, when that file exists and is not
// empty), else the one recorded in "ruk.nl.current.vm" (a relative path is
// taken from `propertiesFolder`), as a J2VM with `settings`, when the path
// names an existing file. No valid-VM-list, platform or secure-folder test
// applies to it. Nothing otherwise.
std::unique_ptr<JVM> reuseRecordedJvm(const PropertiesTable& properties, const std::wstring& propertiesFolder,
                                      const std::wstring& givenVm, const LaunchSettings& settings);

// The choice among the VMs installed on the machine, by "ruk.nl.valid.vm.list"
// and the platform preference. The search for installed VMs is not part of
// this build yet: until it is, there is no VM to choose.
std::unique_ptr<JVM> chooseInstalledJvm(const PropertiesTable& properties, const LaunchSettings& settings);

// reuseRecordedJvm, then chooseInstalledJvm. Nothing when neither has a VM;
// the launcher then ends with message 101.
std::unique_ptr<JVM> findJvm(const PropertiesTable& properties, const std::wstring& propertiesFolder,
                             const std::wstring& givenVm, const LaunchSettings& settings);

}  // namespace launcher
