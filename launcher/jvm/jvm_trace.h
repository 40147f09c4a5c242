// Trace lines about VM records (see launcher/trace.h): a record as the trace
// shows it, and the candidate line each VM source writes for what it found.
#pragma once

#include <string>

namespace launcher {

class JVM;

// The record's executable, home, kind, version, vendor, architecture and
// where that description came from, paths quoted.
std::wstring describedForTrace(const JVM& vm);

// Writes a "candidate" event for a record a VM source found.
void traceCandidate(const JVM& vm);

}  // namespace launcher
