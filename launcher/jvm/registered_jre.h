// The runtime registered with the system, as a VM executable in the Windows
// system folder (a java copied there by an old runtime installer) is dated.
#pragma once

#include <string>

namespace launcher {

// The value "CurrentVersion" of HKEY_LOCAL_MACHINE\SOFTWARE\JavaSoft\Java
// Runtime Environment, ".", the "MicroVersion" of its subkey of that name and
// "_0" (1.8 and 0 give 1.8.0_0). Empty when any of it cannot be read.
std::wstring registeredJreVersionText();

}  // namespace launcher
