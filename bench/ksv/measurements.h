// The timed parts of the benchmark, one round each. The same functions time
// the service's request handler and the bare peer, since both are Probes.
// Processor times are those of the probe's process: what serving the calls or
// sending the events cost there, however long a busy machine made them wait.
#pragma once

#include <ControlAgent.hh>

#include <functional>

#include "bench/ksv/bench_manager.h"
#include "probe.hh"

namespace ksvbench {

struct LogFigures {
  double callerNs = 0;        // per event, in the sender's logging calls
  double callerCpuNs = 0;     // per event, processor time of the calling thread
  double senderCpuNs = 0;     // per event, processor time of the sender's whole process
  double eventsPerSecond = 0;   // from the request to the last event's arrival
  double eventsPerLogCall = 0;  // how many events each `log` call carried
};

struct CallFigures {
  double wallNs = 0;    // per repetition, seen by the caller
  double serverCpuNs = 0;  // per repetition, processor time of the serving process
};

// `sender` logs `events` events to `manager` in one burst; throws
// std::runtime_error when they do not all arrive.
LogFigures measureLogging(KsvBench::Probe_ptr sender, BenchManager& manager, long events);

// The caller's nanoseconds per event when `sender` logs in short bursts of
// `burst` events and each burst arrives before the next starts.
double measureShortBursts(KsvBench::Probe_ptr sender, BenchManager& manager, long events, long burst);

// Four ping calls on `probe`, `repeats` times.
CallFigures measureFourCalls(KsvBench::Probe_ptr probe, long repeats);

// Runs one request cycle of the service: newRequestHandler, `body` with the
// handler, prepare and done.
void inRequestCycle(com::varno::service::ControlAgent_ptr agent,
                    const std::function<void(KsvBench::Probe_ptr)>& body);

struct CycleFigures : CallFigures {
  // Per cycle, seen by the caller: each of the cycle's four calls.
  double newHandlerNs = 0;
  double pingNs = 0;
  double prepareNs = 0;
  double doneNs = 0;
};

// `cycles` request cycles with one ping on each handler. The service's
// processor time counts until it has finished the work the cycles left behind.
CycleFigures measureRequestCycles(com::varno::service::ControlAgent_ptr agent, long cycles);

}  // namespace ksvbench
