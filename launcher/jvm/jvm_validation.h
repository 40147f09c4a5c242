// The checks a VM record may have to pass before it is used: the validator
// program that a composite valid-VM-list entry names, and the secure-folder
// gate before a VM starts.
#pragma once

#include <string>

#include "launcher/file_path.h"
#include "launcher/launch_settings.h"

namespace launcher {

class JVM;

// The validator class that composite entries run.
inline constexpr const wchar_t* kValidatorClass = L"com.telvo.util.jvm.Validator";

// Runs the validator class on `vm`, with the VM's own class path and the
// arguments "1" and `text` (an upper-cased token of a valid-VM-list entry),
// and waits for it without limit. Accepts on exit code 0; a validator that
// cannot be started rejects, without a message.
bool validatorAccepts(const JVM& vm, const std::wstring& text);

// Whether the VM `executable` may start with `settings`. When the
// secure-folder rule applies and the executable's folder is unsecured, the
// refusal is reported on standard output and in a message box, and the
// answer is false.
bool passesSecureFolderGate(const FilePath& executable, const LaunchSettings& settings);

}  // namespace launcher
