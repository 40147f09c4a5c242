// The two checks a VM record may have to pass: a validator program named in a
// valid-VM-list entry, and the secure-folder gate before a VM starts.
//
// Validation by running Java programs and the secure-folder rule are not part
// of this build yet. Until they are, a named validator rejects every VM (an
// entry that asks for one is never satisfied) and the gate lets every VM
// start; each is this one function to replace.
#pragma once

#include <string>

#include "launcher/file_path.h"
#include "launcher/launch_settings.h"

namespace launcher {

class JVM;

// Whether the validator program accepts `vm` when given `validator` (an
// upper-cased token of a valid-VM-list entry) as its argument.
bool runJvmValidator(const JVM& vm, const std::wstring& validator);

// Whether a VM whose executable lies in `folder` may start with `settings`.
// When it may not, the refusal has been reported.
bool passesSecureFolderGate(const FilePath& folder, const LaunchSettings& settings);

}  // namespace launcher
