// Finding the VM to start when none was named with RUK_VM: the VM used before
// (recorded in "ruk.nl.current.vm") when it is still there, else the best of
// the VMs installed on the machine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "launcher/jvm/installed_jvms.h"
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

// Whether a record of `architecture` (1: 64-bit) passes the platform selector
// ("ruk.nl.win32.java.launcher.platform"): 1 refuses 32-bit records, 3
// refuses 64-bit ones, any other value takes both.
bool passesPlatformSelector(int architecture, std::int64_t selector);

// The record that ranks highest among `candidates` (not empty); of records
// that rank equal, the last. Within one architecture the higher version ranks
// higher; across architectures the 32-bit record when `prefer32Bit`, else the
// 64-bit one, whatever the versions.
JVM* highestRankedJvm(const std::vector<JVM*>& candidates, bool prefer32Bit);

// The choice among `list`: for each entry of "ruk.nl.valid.vm.list" in turn,
// the records (given `settings` first) that satisfy it and pass the platform
// selector, each taken once; then, when the secure-folder rule applies,
// without those whose home is unsecured. With "ruk.nl.jvm.high" "0" the
// first of them, else the highest ranked. A copy holding `settings`; nothing
// when no record is left.
std::unique_ptr<JVM> chooseJvm(JvmList& list, const PropertiesTable& properties, const LaunchSettings& settings);

// chooseJvm over the VMs installed on the machine (installedJvms).
std::unique_ptr<JVM> chooseInstalledJvm(const PropertiesTable& properties, const LaunchSettings& settings);

// The installer's own VM beside the folder the launcher started in:
// Windows/resource/jre, its jre folder, or the same below
// Windows_Pure_64_Bit. Empty when none of them holds bin/java.
std::wstring installerJvmPath(const std::wstring& startDirectory);

// reuseRecordedJvm, then chooseInstalledJvm. Nothing when neither has a VM;
// the launcher then ends with message 101.
std::unique_ptr<JVM> findJvm(const PropertiesTable& properties, const std::wstring& propertiesFolder,
                             const std::wstring& givenVm, const LaunchSettings& settings);

}  // namespace launcher
