/*
 * Turns a VM record into one line of text and writes it as a trace event, composing the text only
 * while tracing is on.
 */
#include "launcher/jvm/jvm_trace.h"

#include "launcher/jvm/jvm.h"
#include "launcher/trace.h"

namespace launcher {

std::wstring describedForTrace(const JVM& vm) {
  // Only architecture 1 reads as 64-bit; 0 and anything else read as 32-bit.
  std::wstring text = trace::quoted(vm.executablePath().path()) + L" home " +
                      trace::quoted(vm.home) + L" kind " + kindName(vm.kind) + L" version " +
                      vm.version.text() + L" vendor " + trace::quoted(vm.vendor) +
                      (vm.architecture == 1 ? L" 64-bit" : L" 32-bit");
  if (!vm.describedFrom.empty()) text += L", described from " + vm.describedFrom;
  return text;
}

void traceCandidate(const JVM& vm) {
  if (trace::on()) trace::event("candidate", describedForTrace(vm));
}

}  // namespace launcher
