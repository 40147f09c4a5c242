// Copies of VM records. The installed-VM list keeps its records for the whole
// process; whoever takes one to launch or test gets a record of its own.
#pragma once

#include <memory>

#include "launcher/jvm/jvm.h"

namespace launcher {

// A record of the same class, version, home, vendor, kind and architecture
// as `vm`, holding `settings`.
std::unique_ptr<JVM> copyJvm(const JVM& vm, const LaunchSettings& settings);

}  // namespace launcher
