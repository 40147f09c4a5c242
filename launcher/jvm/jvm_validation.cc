#include "launcher/jvm/jvm_validation.h"

namespace launcher {

bool runJvmValidator(const JVM&, const std::wstring&) { return false; }

bool passesSecureFolderGate(const FilePath&, const LaunchSettings&) { return true; }

}  // namespace launcher
