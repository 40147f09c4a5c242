// Starting the Java process: the composed command line is split into argv by
// the Windows rules and started with the launcher's standard streams and
// environment, in the settings' working directory.
#pragma once

#include <string>

#include "launcher/launch_settings.h"
#include "platform/process.h"

namespace launcher {

// Starts `commandLine` in the settings' working directory (its full path; the
// launcher's own directory when that is empty) and, when `wait` is set, waits
// for it to end; its exit code is then in the returned Process. Throws
// TerminalError with message 103 and the system error code (2 when the
// executable or the working directory does not exist) when it cannot start.
platform::Process createJavaProcess(const LaunchSettings& settings, const std::wstring& commandLine, bool wait);

}  // namespace launcher
