// bench_ksv_peer: the baseline of the benchmark, a plain omniORB server with no
// service library. Its Probe answers ping at once and logs by calling the
// manager's `log` once per event. It hands its object reference back on
// descriptor 3 and ends when its standard input does.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <Manager.hh>

#include "bench/ksv/bench_event.h"
#include "bench/ksv/cpu_clock.h"
#include "probe.hh"

namespace {

namespace svc = com::varno::service;

constexpr char kUsage[] =
    "Usage: bench_ksv_peer <manager-ior>\n"
    "A bare CORBA server for bench_ksv, which starts it: writes its object\n"
    "reference on descriptor 3 and runs until its standard input ends.\n";

class BareProbe : public POA_KsvBench::Probe {
 public:
  explicit BareProbe(svc::Manager_ptr manager) : manager_(svc::Manager::_duplicate(manager)) {}

  void ping() override {}

  CORBA::ULongLong logBurst(CORBA::Long count, CORBA::ULongLong& callerCpu) override {
    uint64_t cpu = 0;
    const uint64_t wall = ksvbench::timeRuns(count, &cpu, [this] {
      svc::LogRecordSeq records(1);
      records.length(1);
      records[0].level = ksvbench::kEventLevel;
      records[0].message = ksvbench::kEventMessage;
      records[0].params.length(1);
      records[0].params[0] = ksvbench::kEventParam;
      manager_->log(records);
    });
    callerCpu = cpu;
    return wall;
  }

  CORBA::ULongLong processCpu() override { return ksvbench::processCpuNanoseconds(); }

 private:
  svc::Manager_var manager_;
};

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void drainStandardInput() {
  char buffer[256];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    int orbArgc = 1;
    const char* options[][2] = {{"endPoint", "giop:tcp:127.0.0.1:"}, {nullptr, nullptr}};
    CORBA::ORB_var orb = CORBA::ORB_init(orbArgc, argv, "", options);
    CORBA::Object_var managerObject = orb->string_to_object(argv[1]);
    svc::Manager_var manager = svc::Manager::_narrow(managerObject.in());
    CORBA::Object_var rootObject = orb->resolve_initial_references("RootPOA");
    PortableServer::POA_var root = PortableServer::POA::_narrow(rootObject.in());
    auto* probe = new BareProbe(manager.in());
    PortableServer::ObjectId_var id = root->activate_object(probe);
    probe->_remove_ref();
    CORBA::Object_var reference = root->id_to_reference(id.in());
    PortableServer::POAManager_var poaManager = root->the_POAManager();
    poaManager->activate();

    CORBA::String_var ior = orb->object_to_string(reference.in());
    if (!writeAll(3, std::string(ior.in()) + "\n")) {
      std::fputs("bench_ksv_peer: cannot hand back the object reference on descriptor 3\n", stderr);
      return 1;
    }
    close(3);

    std::thread watcher([&orb] {
      drainStandardInput();
      orb->shutdown(false);
    });
    orb->run();
    watcher.join();
    orb->destroy();
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "bench_ksv_peer: %s\n", e._name());
    return 1;
  }
  return 0;
}
