// Carries out the manager's commands against the registered controller and the
// current request handler, reporting each result.
#pragma once

#include <chrono>
#include <string>

#include "service/manager/command.h"
#include "service/manager/observations.h"
#include "service/manager/reporter.h"
#include "service/manager/service_process.h"

namespace ksvmanager {

enum class CommandOutcome { kDone, kFailed, kQuit };

class CommandRunner {
 public:
  CommandRunner(Reporter& reporter, Observations& observations, ServiceProcess& service,
                std::chrono::milliseconds timeout)
      : reporter_(reporter), observations_(observations), service_(service), timeout_(timeout) {}

  // Failures are reported before returning kFailed.
  CommandOutcome run(const Command& command);
  // Whether a `wait exit` has shown the service's exit code.
  bool exitShown() const { return exitShown_; }

 private:
  // The registered controller; throws std::runtime_error when there is none.
  com::varno::service::ControlAgent_ptr controller();
  void newHandler();
  void call(const std::string& operation, const std::vector<std::string>& arguments);
  void prepare();
  void done(bool commit);
  void waitUntilGone();
  void wait(const Command& command);
  void fail(const std::string& what);

  Reporter& reporter_;
  Observations& observations_;
  ServiceProcess& service_;
  const std::chrono::milliseconds timeout_;
  CORBA::Object_var handler_;
  bool exitShown_ = false;
};

}  // namespace ksvmanager
