// The launcher's trace: with RUK_TRACE set, one line for every file it found,
// every VM it looked at and the rule that took or refused it, and the Java
// process it started, so that a user can tell why a VM was or was not used.
// Lines go to standard error, or to the file RUK_TRACE names. Off, the trace
// costs one test of a flag at each point where it would write.
//
//   if (trace::on()) trace::event("candidate", trace::quoted(path));
#pragma once

#include <string_view>

#include "launcher/trace_format.h"

namespace launcher::trace {

namespace detail {
extern bool enabled;
}  // namespace detail

// Whether the trace is on. Callers test it before composing details.
inline bool on() {
  return detail::enabled;
}

// Reads RUK_TRACE once, at the start of the run, and opens the trace file
// when the value names one. A file that cannot be opened is reported on
// standard error, and the trace goes there instead.
void startFromEnvironment();

// Writes one event. Nothing when the trace is off.
void event(std::string_view what, std::wstring_view details);

}  // namespace launcher::trace
