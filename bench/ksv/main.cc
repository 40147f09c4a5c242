// bench_ksv: what the service library costs against bare omniORB, in one run.
// It plays the manager, starts the benchmark service (a host of libksv) and a
// bare CORBA peer over loopback, and compares:
//   - logEvent in the service against a caller that sends each event with its
//     own Manager::log call: the caller's nanoseconds per event, and the
//     events per second that reach the manager;
//   - a request cycle (newRequestHandler, a call on the handler, prepare,
//     done) and calls on a request handler against the same number of bare
//     two-way calls on a POA with the main-thread policy: the library serves
//     every call on the host's main thread, so the hand-over to that thread
//     is part of the floor. The same calls served on the ORB's own threads
//     are shown too, for information.
// Rounds alternate between the two sides, so that a change in the machine's
// load affects both alike; the figures are medians over the rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ksv/bench_manager.h"
#include "bench/ksv/child_process.h"
#include "bench/ksv/measurements.h"

namespace {

namespace svc = com::varno::service;

constexpr char kUsage[] =
    "Usage: bench_ksv [--events N] [--cycles N] [--rounds N]\n"
    "Measures the service library against bare omniORB calls over loopback.\n"
    "  --events N   log events per round (default 20000)\n"
    "  --cycles N   request cycles per round (default 2000)\n"
    "  --rounds N   measured rounds, after one to warm up; medians are shown (default 5)\n"
    "  --help       show this text\n";

// Short bursts stay below a batch's limits, so the caller never waits for room.
constexpr long kShortBurst = 25;
constexpr long kShortBurstEvents = 2000;

struct Options {
  long events = 20000;
  long cycles = 2000;
  long rounds = 5;
};

long positiveNumber(const std::string& option, const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value <= 0 || value > 100000000)
    throw std::invalid_argument(option + " needs a positive number, not \"" + text + "\"");
  return value;
}

// Returns false when the program should end at once (--help).
bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return false;
    }
    long* target = arg == "--events" ? &options.events
                   : arg == "--cycles" ? &options.cycles
                   : arg == "--rounds" ? &options.rounds
                                       : nullptr;
    if (target == nullptr) throw std::invalid_argument("unknown option: " + arg);
    if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
    *target = positiveNumber(arg, argv[++i]);
  }
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The figures of one side (the service library or the bare peer), a sample per round.
struct Side {
  std::vector<ksvbench::LogFigures> logs;
  std::vector<double> shortBurstNs;
  std::vector<ksvbench::CallFigures> fourCalls;

  void measureCalls(KsvBench::Probe_ptr probe, const Options& options, bool keep) {
    const ksvbench::CallFigures calls = ksvbench::measureFourCalls(probe, options.cycles);
    if (keep) fourCalls.push_back(calls);
  }

  void measure(KsvBench::Probe_ptr probe, ksvbench::BenchManager& manager, const Options& options, bool keep) {
    // Calls first: a process that has just used much processor time waits
    // longer for it on a busy machine.
    measureCalls(probe, options, keep);
    const ksvbench::LogFigures log = ksvbench::measureLogging(probe, manager, options.events);
    const double shortNs = ksvbench::measureShortBursts(probe, manager, kShortBurstEvents, kShortBurst);
    if (!keep) return;
    logs.push_back(log);
    shortBurstNs.push_back(shortNs);
  }
};

// The median of one field over the rounds.
template <typename Figures, typename Owner>
double medianOf(const std::vector<Figures>& rounds, double Owner::*field) {
  std::vector<double> values;
  for (const Figures& figures : rounds) values.push_back(figures.*field);
  return median(values);
}

void printRow(const char* figure, double ksv, double baseline, const char* target = "", int met = -1) {
  std::printf("%-40s %12.0f %12.0f %8.2f   %-20s %s\n", figure, ksv, baseline, ksv / baseline, target,
              met < 0 ? "" : met ? "met" : "NOT MET");
}

void printHeader(const char* title) {
  std::printf("\n%-40s %12s %12s %8s   %-20s\n", title, "ksv", "baseline", "ratio", "target");
}

int run(const Options& options) {
  int orbArgc = 1;
  char programName[] = "bench_ksv";
  char* orbArgv[] = {programName, nullptr};
  const char* orbOptions[][2] = {{"endPoint", "giop:tcp:127.0.0.1:"}, {nullptr, nullptr}};
  CORBA::ORB_var orb = CORBA::ORB_init(orbArgc, orbArgv, "", orbOptions);
  CORBA::Object_var rootObject = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var root = PortableServer::POA::_narrow(rootObject.in());
  auto* manager = new ksvbench::BenchManager;
  PortableServer::ServantBase_var managerOwner = manager;  // the POA holds the other reference
  PortableServer::ObjectId_var managerId = root->activate_object(manager);
  CORBA::Object_var managerRef = root->id_to_reference(managerId.in());
  PortableServer::POAManager_var poaManager = root->the_POAManager();
  poaManager->activate();
  CORBA::String_var managerIor = orb->object_to_string(managerRef.in());

  ksvbench::ChildProcess peer({KSV_BENCH_PEER_PATH, managerIor.in()}, true);
  CORBA::Object_var peerObject = orb->string_to_object(peer.readReply().c_str());
  KsvBench::Probe_var bare = KsvBench::Probe::_narrow(peerObject.in());
  CORBA::Object_var peerMainObject = orb->string_to_object(peer.readReply().c_str());
  KsvBench::Probe_var bareMain = KsvBench::Probe::_narrow(peerMainObject.in());

  ksvbench::ChildProcess service({KSV_BENCH_SERVICE_PATH, "-IOR", managerIor.in()}, false);
  svc::ControlAgent_var agent = manager->waitForReady(std::chrono::seconds(30));
  if (CORBA::is_nil(agent.in())) throw std::runtime_error("the benchmark service did not become ready");

  std::printf("bench_ksv: %ld events and %ld request cycles per round, median of %ld rounds\n", options.events,
              options.cycles, options.rounds);
  Side ksv;
  Side baseline;      // calls on the ORB's threads, an event per log call
  Side mainBaseline;  // calls handed to the main thread
  std::vector<ksvbench::CycleFigures> cycles;
  for (long round = 0; round <= options.rounds; ++round) {
    const bool keep = round > 0;  // round 0 warms up
    ksvbench::inRequestCycle(agent.in(),
                             [&](KsvBench::Probe_ptr handler) { ksv.measure(handler, *manager, options, keep); });
    mainBaseline.measureCalls(bareMain.in(), options, keep);
    baseline.measure(bare.in(), *manager, options, keep);
    const ksvbench::CycleFigures cycle = ksvbench::measureRequestCycles(agent.in(), options.cycles);
    if (keep) cycles.push_back(cycle);
    std::fprintf(stderr, "bench_ksv: round %ld of %ld done%s\n", round, options.rounds, keep ? "" : " (warm-up)");
  }

  using ksvbench::CallFigures;
  using ksvbench::CycleFigures;
  using ksvbench::LogFigures;
  const double callerNs = medianOf(ksv.logs, &LogFigures::callerNs);
  const double rate = medianOf(ksv.logs, &LogFigures::eventsPerSecond);
  const double bareRate = medianOf(baseline.logs, &LogFigures::eventsPerSecond);
  const double cycleNs = medianOf(cycles, &CallFigures::wallNs);
  const double bareFourNs = medianOf(baseline.fourCalls, &CallFigures::wallNs);
  const double mainFourNs = medianOf(mainBaseline.fourCalls, &CallFigures::wallNs);
  const double handlerFourNs = medianOf(ksv.fourCalls, &CallFigures::wallNs);
  const double shortNs = median(ksv.shortBurstNs);
  printHeader("figure (ratio: ksv / baseline)");
  printRow("logEvent, caller ns per event", shortNs, median(baseline.shortBurstNs), "ksv < 2000 ns",
           shortNs < 2000);
  printRow("events per second at the manager", rate, bareRate, "ratio >= 20", rate >= 20 * bareRate);
  printRow("ns per request cycle / 4 main-thread calls", cycleNs, mainFourNs, "ratio <= 1.25",
           cycleNs <= 1.25 * mainFourNs);
  printRow("ns per handler call / main-thread call", handlerFourNs / 4, mainFourNs / 4, "ratio <= 1.2",
           handlerFourNs <= 1.2 * mainFourNs);

  printHeader("against calls on the ORB's threads");
  printRow("request cycles per second", 1e9 / cycleNs, 1e9 / bareFourNs);
  printRow("ns per request cycle / four ORB-thread calls", cycleNs, bareFourNs);
  printRow("ns per handler call / ORB-thread call", handlerFourNs / 4, bareFourNs / 4);
  printRow("main-thread call / ORB-thread call, ns", mainFourNs / 4, bareFourNs / 4);

  printHeader("where the time goes");
  printRow("events per log call", medianOf(ksv.logs, &LogFigures::eventsPerLogCall),
           medianOf(baseline.logs, &LogFigures::eventsPerLogCall));
  printRow("logEvent in a long burst, caller ns", callerNs, medianOf(baseline.logs, &LogFigures::callerNs));
  printRow("  caller processor ns per event", medianOf(ksv.logs, &LogFigures::callerCpuNs),
           medianOf(baseline.logs, &LogFigures::callerCpuNs));
  printRow("  sender process processor ns per event", medianOf(ksv.logs, &LogFigures::senderCpuNs),
           medianOf(baseline.logs, &LogFigures::senderCpuNs));
  printRow("four calls on a request handler / main-thread, ns", handlerFourNs, mainFourNs);
  printRow("  server processor ns", medianOf(ksv.fourCalls, &CallFigures::serverCpuNs),
           medianOf(mainBaseline.fourCalls, &CallFigures::serverCpuNs));
  printRow("request cycle / four handler calls, ns", cycleNs, handlerFourNs);
  printRow("  request cycle, server processor ns", medianOf(cycles, &CallFigures::serverCpuNs),
           medianOf(mainBaseline.fourCalls, &CallFigures::serverCpuNs));
  const double mainCallNs = mainFourNs / 4;
  printRow("  newRequestHandler / one main-thread call, ns", medianOf(cycles, &CycleFigures::newHandlerNs),
           mainCallNs);
  printRow("  call on the handler, ns", medianOf(cycles, &CycleFigures::pingNs), mainCallNs);
  printRow("  prepare, ns", medianOf(cycles, &CycleFigures::prepareNs), mainCallNs);
  printRow("  done, ns", medianOf(cycles, &CycleFigures::doneNs), mainCallNs);
  std::printf(
      "\nThe logging baseline sends each event with its own Manager::log call; ksv batches\n"
      "events on a flusher thread. The call baseline is a bare POA with the main-thread\n"
      "policy, its server's main thread in orb->run(): ksv serves every call on the\n"
      "service's main thread too, as its design requires. The caller's cost of logEvent is\n"
      "taken in bursts of %ld, which a batch holds; in a long burst the caller waits for room\n"
      "each time the batch is full, so its time per event there is the delivery interval\n"
      "(1e9 / events per second). Wall-clock figures depend on how busy the machine is;\n"
      "processor times much less.\n",
      kShortBurst);

  const int serviceCode = service.end();
  const int peerCode = peer.end();
  orb->destroy();
  if (serviceCode != 0 || peerCode != 0) {
    std::fprintf(stderr, "bench_ksv: the service ended with %d, the peer with %d\n", serviceCode, peerCode);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    if (!parseOptions(argc, argv, options)) return 0;
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "bench_ksv: %s\nTry 'bench_ksv --help'.\n", e.what());
    return 2;
  }
  try {
    return run(options);
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "bench_ksv: CORBA exception %s\n", e._name());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_ksv: %s\n", e.what());
  }
  return 1;
}
