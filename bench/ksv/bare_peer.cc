// bench_ksv_peer: the baseline of the benchmark, a plain omniORB server with no
// service library. Its Probes answer ping at once and log by calling the
// manager's `log` once per event. One Probe lives in the root POA, whose calls
// run on the ORB's own threads; the other in a POA with the main-thread
// policy, whose calls are handed to the main thread waiting in orb->run(), as
// the service library's are. It hands their object references back on
// descriptor 3, one line each in that order, and ends when its standard input
// does.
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
    "A bare CORBA server for bench_ksv, which starts it: writes the object\n"
    "references of its two probes (calls on ORB threads, then calls on the main\n"
    "thread) on descriptor 3 and runs until its standard input ends.\n";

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
    PortableServer::POAManager_var poaManager = root->the_POAManager();
    CORBA::PolicyList policies;
    policies.length(1);
    policies[0] = root->create_thread_policy(PortableServer::MAIN_THREAD_MODEL);
    PortableServer::POA_var mainThreadPoa = root->create_POA("mainThread", poaManager.in(), policies);
    std::string references;
    for (PortableServer::POA_ptr poa : {root.in(), mainThreadPoa.in()}) {
      auto* probe = new BareProbe(manager.in());
      PortableServer::ObjectId_var id = poa->activate_object(probe);
      probe->_remove_ref();
      CORBA::Object_var reference = poa->id_to_reference(id.in());
      CORBA::String_var ior = orb->object_to_string(reference.in());
      references += std::string(ior.in()) + "\n";
    }
    poaManager->activate();

    if (!writeAll(3, references)) {
      std::fputs("bench_ksv_peer: cannot hand back the object references on descriptor 3\n", stderr);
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
