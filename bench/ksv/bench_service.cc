// bench_ksv_service: the service side of the benchmark, a host of the service
// library. Each request gets a Probe servant that answers ping at once and
// logs through logEvent. Started by bench_ksv with "-IOR <manager>"; ends when
// its standard input does.
#include <cstdio>
#include <cstring>

#include "bench/ksv/bench_event.h"
#include "bench/ksv/cpu_clock.h"
#include "ksv/ksv.h"
#include "probe.hh"

namespace {

class ProbeServant : public virtual POA_KsvBench::Probe, public VarnoServer::TransientServantMixin {
 public:
  void ping() override {}

  CORBA::ULongLong logBurst(CORBA::Long count, CORBA::ULongLong& callerCpu) override {
    const auto level = static_cast<VarnoServer::LogLevel>(ksvbench::kEventLevel);
    uint64_t cpu = 0;
    const uint64_t wall = ksvbench::timeRuns(
        count, &cpu, [level] { VarnoServer::logEvent(level, ksvbench::kEventMessage, ksvbench::kEventParam); });
    callerCpu = cpu;
    return wall;
  }

  CORBA::ULongLong processCpu() override { return ksvbench::processCpuNanoseconds(); }
};

class ProbeResource : public VarnoServer::IResource {
 public:
  PortableServer::Servant newRequestHandler() override { return new ProbeServant; }
  int prepare() override { return 1; }
  void done(bool) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::puts("Usage: bench_ksv_service -IOR <manager-ior>\n"
              "The service side of bench_ksv, which starts it; runs until its standard input ends.");
    return 0;
  }
  wchar_t name[] = L"KsvBench";
  try {
    VarnoServer::initController(name, argc, argv);
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "bench_ksv_service: cannot start the controller: %s\n", e._name());
    return 1;
  }
  ProbeResource resource;
  try {
    VarnoServer::registerResourceHandler(&resource);
  } catch (const CORBA::SystemException& e) {
    std::fprintf(stderr, "bench_ksv_service: cannot tell the manager it is ready: %s\n", e._name());
    VarnoServer::destroyController();
    return 1;
  }
  VarnoServer::runController();
  VarnoServer::destroyController();
  return 0;
}
