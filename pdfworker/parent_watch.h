// Ends the worker when the process that started it is gone: checked at once,
// then every five seconds, on a thread of its own.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string_view>

namespace pdfworker {

// The state letter of a /proc/<pid>/stat text ('R', 'S', 'Z', ...).
std::optional<char> processStateFromStat(std::string_view stat);

// Alive: a positive pid that names a process (kill(pid, 0) succeeds, or fails
// only because the process belongs to another user) that is not a zombie.
bool isProcessAlive(pid_t pid);

// Starts the watch; when it finds the parent gone it ends the whole process
// with exit code 0. False when the thread cannot be started.
bool startParentWatch(pid_t parent);

}  // namespace pdfworker
