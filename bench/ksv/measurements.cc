/*
 * Times logging, pings and request cycles of a KsvBench::Probe over CORBA. The measurements
 * bracket a load with local steady-clock readings, remote processCpu readings or the wall time
 * logBurst returns, then divide by the number of events, repeats or cycles. The logging
 * measurements need the BenchManager too, because a burst is complete only when its events have
 * reached it. The cycle measurements get a fresh probe from the ControlAgent each time and close
 * each cycle with prepare and then done.
 */
#include "bench/ksv/measurements.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace ksvbench {
namespace {

namespace svc = com::varno::service;
using Clock = std::chrono::steady_clock;

// Applies to one wait, not to a whole measurement: measureShortBursts gets a new limit for each
// burst.
constexpr std::chrono::seconds kArrivalLimit{120};
// A process counts as idle once it used less than a twentieth of a processor
// in each of a few windows in a row (a thread that a busy machine keeps
// waiting uses none either); it is given at most kSettleLimit to get there.
constexpr std::chrono::milliseconds kIdleWindow{20};
// One millisecond out of a 20 ms window is the twentieth, so this has to change together with
// kIdleWindow.
constexpr uint64_t kIdleCpuNs = 1000000;
constexpr int kIdleWindows = 3;
constexpr std::chrono::seconds kSettleLimit{30};

double nanosecondsSince(Clock::time_point start) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
}

void awaitEvents(BenchManager& manager, long events) {
  if (!manager.waitForEvents(events, kArrivalLimit))
    throw std::runtime_error("not all of " + std::to_string(events) + " events reached the manager");
}

KsvBench::Probe_ptr newHandler(svc::ControlAgent_ptr agent) {
  CORBA::Object_var handler = agent->newRequestHandler();
  // The unchecked narrow spares a type query to the service and passes nil through, so the one
  // check below covers both. The caller owns the returned reference and holds it in a Probe_var;
  // the Object_var releases its own.
  KsvBench::Probe_ptr probe = KsvBench::Probe::_unchecked_narrow(handler.in());
  if (CORBA::is_nil(probe)) throw std::runtime_error("the service answered newRequestHandler with nil");
  return probe;
}

void prepare(svc::ControlAgent_ptr agent) {
  if (!agent->prepare()) throw std::runtime_error("the service did not prepare its request");
}

double per(CORBA::ULongLong total, long count) {
  return static_cast<double>(total) / static_cast<double>(count);
}

// Waits until the probe's process is idle. Request cycles leave work behind
// (retired request POAs are destroyed and their servants deleted after
// `done` has answered); it is charged to the cycles, not to what comes next.
void awaitIdle(KsvBench::Probe_ptr probe) {
  const Clock::time_point limit = Clock::now() + kSettleLimit;
  CORBA::ULongLong before = probe->processCpu();
  int quiet = 0;
  while (quiet < kIdleWindows && Clock::now() < limit) {
    std::this_thread::sleep_for(kIdleWindow);
    const CORBA::ULongLong now = probe->processCpu();
    // One busy window starts the count again: windows using 0.2, 0.3, 1.5, 0.1, 0.1 and 0.1 ms
    // give 1, 2, 0, 1, 2, 3 and end the wait. Reaching the limit ends it too, without an error.
    quiet = now - before < kIdleCpuNs ? quiet + 1 : 0;
    before = now;
  }
}

}  // namespace

LogFigures measureLogging(KsvBench::Probe_ptr sender, BenchManager& manager, long events) {
  manager.resetEvents();
  const CORBA::ULongLong cpuBefore = sender->processCpu();
  // The clock starts after the remote processCpu call and is read again before the next one, so
  // neither round trip counts as logging time.
  const Clock::time_point start = Clock::now();
  CORBA::ULongLong callerCpu = 0;
  const CORBA::ULongLong callerWall = sender->logBurst(static_cast<CORBA::Long>(events), callerCpu);
  awaitEvents(manager, events);
  const double elapsedNs = nanosecondsSince(start);
  const CORBA::ULongLong cpuAfter = sender->processCpu();
  LogFigures figures;
  figures.callerNs = per(callerWall, events);
  figures.callerCpuNs = per(callerCpu, events);
  figures.senderCpuNs = per(cpuAfter - cpuBefore, events);
  // 100,000 events in 500,000,000 ns give 200,000 per second.
  figures.eventsPerSecond = static_cast<double>(events) * 1e9 / elapsedNs;
  figures.eventsPerLogCall = static_cast<double>(events) / static_cast<double>(manager.logCalls());
  return figures;
}

double measureShortBursts(KsvBench::Probe_ptr sender, BenchManager& manager, long events, long burst) {
  manager.resetEvents();
  CORBA::ULongLong callerWall = 0;
  long sent = 0;
  // Sends whole bursts only: 1000 events in bursts of 300 send 900, and the mean is taken over
  // those 900.
  for (; sent + burst <= events; sent += burst) {
    CORBA::ULongLong callerCpu = 0;
    callerWall += sender->logBurst(static_cast<CORBA::Long>(burst), callerCpu);
    // The target is cumulative, since the manager is reset once before the loop: bursts of 100
    // wait for 100, 200, 300.
    awaitEvents(manager, sent + burst);
  }
  return per(callerWall, sent);
}

CallFigures measureFourCalls(KsvBench::Probe_ptr probe, long repeats) {
  const CORBA::ULongLong cpuBefore = probe->processCpu();
  const Clock::time_point start = Clock::now();
  for (long i = 0; i < repeats; ++i)
    for (int call = 0; call < 4; ++call) probe->ping();
  const double wallNs = nanosecondsSince(start);
  const CORBA::ULongLong cpuAfter = probe->processCpu();
  return {wallNs / static_cast<double>(repeats), per(cpuAfter - cpuBefore, repeats)};
}

void inRequestCycle(svc::ControlAgent_ptr agent, const std::function<void(KsvBench::Probe_ptr)>& body) {
  KsvBench::Probe_var probe = newHandler(agent);
  body(probe.in());
  prepare(agent);
  agent->done(true);
}

CycleFigures measureRequestCycles(svc::ControlAgent_ptr agent, long cycles) {
  // The service's processor time is read in a cycle before and one after.
  CORBA::ULongLong cpuBefore = 0;
  CORBA::ULongLong cpuAfter = 0;
  // processCpu is reached through a handler, hence the extra cycle. The difference also includes
  // the rest of this cycle and the start of the closing one, a share that shrinks as `cycles`
  // grows.
  inRequestCycle(agent, [&](KsvBench::Probe_ptr probe) { cpuBefore = probe->processCpu(); });
  double steps[4] = {0, 0, 0, 0};
  const Clock::time_point start = Clock::now();
  for (long i = 0; i < cycles; ++i) {
    Clock::time_point mark = Clock::now();
    // Charges the time since `mark` to one step and moves `mark` on, so the four steps follow each
    // other without gaps. With readings at 0, 300 and 400 ns, newRequestHandler gets 300 and ping
    // 100.
    auto step = [&](int index) {
      const Clock::time_point now = Clock::now();
      steps[index] += static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - mark).count());
      mark = now;
    };
    KsvBench::Probe_var probe = newHandler(agent);
    step(0);
    probe->ping();
    step(1);
    prepare(agent);
    step(2);
    agent->done(true);
    step(3);
  }
  const double wallNs = nanosecondsSince(start);
  // The wall time is already taken, so the idle windows slept through here add nothing to it.
  inRequestCycle(agent, [&](KsvBench::Probe_ptr probe) {
    awaitIdle(probe);
    cpuAfter = probe->processCpu();
  });
  CycleFigures figures;
  const double n = static_cast<double>(cycles);
  figures.wallNs = wallNs / n;
  figures.serverCpuNs = per(cpuAfter - cpuBefore, cycles);
  figures.newHandlerNs = steps[0] / n;
  figures.pingNs = steps[1] / n;
  figures.prepareNs = steps[2] / n;
  figures.doneNs = steps[3] / n;
  return figures;
}

}  // namespace ksvbench
