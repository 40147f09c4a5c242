/*
 * Rebuilds a VM record under its own class with new settings, testing for MSJVM before its base
 * J1VM, since the cast to J1VM would match both.
 */
#include "launcher/jvm/jvm_copy.h"

namespace launcher {

std::unique_ptr<JVM> copyJvm(const JVM& vm, const LaunchSettings& settings) {
  std::unique_ptr<JVM> copy;
  if (dynamic_cast<const MSJVM*>(&vm))
    copy = std::make_unique<MSJVM>(vm.home, settings);
  else if (dynamic_cast<const J1VM*>(&vm))
    copy = std::make_unique<J1VM>(vm.version, vm.home, vm.vendor, vm.kind, settings);
  else
    copy = std::make_unique<J2VM>(vm.version, vm.home, vm.vendor, vm.kind, settings);
  // The constructors do not take these two.
  copy->architecture = vm.architecture;
  copy->describedFrom = vm.describedFrom;
  return copy;
}

}  // namespace launcher
