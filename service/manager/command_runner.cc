#include "service/manager/command_runner.h"

#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "service/manager/manager_security.h"

namespace ksvmanager {

using nlohmann::json;
namespace svc = com::varno::service;

namespace {

std::string describe(const CORBA::Exception& e) {
  std::string text = e._name();
  if (const auto* system = CORBA::SystemException::_downcast(&e))
    text += " (minor " + std::to_string(system->minor()) + ")";
  return text;
}

}  // namespace

void CommandRunner::fail(const std::string& what) {
  reporter_.report("error: " + what, {{"cmd", "error"}, {"message", what}});
}

svc::ControlAgent_ptr CommandRunner::controller() {
  svc::ControlAgent_ptr agent = observations_.controller();
  if (CORBA::is_nil(agent)) throw std::runtime_error("no controller has registered");
  return agent;
}

void CommandRunner::newHandler() {
  svc::ControlAgent_var agent = controller();
  handler_ = agent->newRequestHandler();
  const bool nil = CORBA::is_nil(handler_.in());
  reporter_.report(nil ? "new: nil" : "new: handler", {{"cmd", "new"}, {"nil", nil}});
}

void CommandRunner::call(const std::string& operation, const std::vector<std::string>& arguments) {
  if (CORBA::is_nil(handler_.in())) throw std::runtime_error("call " + operation + ": no request handler");
  CORBA::Request_var request = handler_->_request(operation.c_str());
  for (const std::string& argument : arguments) request->add_in_arg() <<= argument.c_str();
  request->set_return_type(CORBA::_tc_string);
  request->invoke();
  if (CORBA::Exception* raised = request->env()->exception())
    throw std::runtime_error("call " + operation + " raised " + describe(*raised));
  const char* result = nullptr;
  if (!(request->return_value() >>= result) || !result)
    throw std::runtime_error("call " + operation + ": the answer is not a string");
  reporter_.report("call " + operation + ": " + result, {{"cmd", "call"}, {"op", operation}, {"result", result}});
}

void CommandRunner::prepare() {
  svc::ControlAgent_var agent = controller();
  const bool prepared = agent->prepare();
  reporter_.report(std::string("prepare: ") + (prepared ? "true" : "false"), {{"cmd", "prepare"}, {"result", prepared}});
}

void CommandRunner::done(bool commit) {
  svc::ControlAgent_var agent = controller();
  agent->done(commit);
  reporter_.report(commit ? "done: commit" : "done: rollback", {{"cmd", "done"}, {"commit", commit}});
}

// The request POA is retired on a thread of the service after `done` returns,
// so the handler disappears a little later; ask until it is gone.
void CommandRunner::waitUntilGone() {
  if (CORBA::is_nil(handler_.in())) throw std::runtime_error("gone: no request handler");
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  while (true) {
    bool gone = false;
    try {
      gone = handler_->_non_existent();
    } catch (const CORBA::OBJECT_NOT_EXIST&) {
      gone = true;
    } catch (const CORBA::TRANSIENT&) {
      // The POA is being destroyed; ask again.
    }
    if (gone) break;
    if (std::chrono::steady_clock::now() >= deadline) throw std::runtime_error("gone: the handler still exists");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  reporter_.report("gone: handler no longer exists", {{"cmd", "gone"}, {"result", true}});
}

void CommandRunner::wait(const Command& command) {
  switch (command.target) {
    case WaitTarget::kRegistered:
      if (!observations_.waitForController(timeout_)) throw std::runtime_error("wait registered: timed out");
      reporter_.report("wait registered: ok", {{"cmd", "wait"}, {"target", "registered"}});
      break;
    case WaitTarget::kReady:
      if (!observations_.waitForReady(timeout_)) throw std::runtime_error("wait ready: timed out");
      reporter_.report("wait ready: ok", {{"cmd", "wait"}, {"target", "ready"}});
      break;
    case WaitTarget::kLog:
      if (!observations_.waitForRecord(command.text, timeout_))
        throw std::runtime_error("wait log: no record with \"" + command.text + "\"");
      reporter_.report("wait log: ok", {{"cmd", "wait"}, {"target", "log"}, {"text", command.text}});
      break;
    case WaitTarget::kExit: {
      if (!service_.running()) throw std::runtime_error("wait exit: no service was started");
      if (!observations_.waitForExit(timeout_)) throw std::runtime_error("wait exit: the service still runs");
      const int code = observations_.exitCode().value_or(-1);
      reporter_.report("service exited with code " + std::to_string(code),
                       {{"cmd", "wait"}, {"target", "exit"}, {"code", code}});
      exitShown_ = true;
      break;
    }
  }
}

CommandOutcome CommandRunner::run(const Command& command) {
  try {
    switch (command.kind) {
      case CommandKind::kNew:
        newHandler();
        break;
      case CommandKind::kCall:
        call(command.operation, command.arguments);
        break;
      case CommandKind::kPrepare:
        prepare();
        break;
      case CommandKind::kDone:
        done(command.commit);
        break;
      case CommandKind::kCycle:
        for (int i = 0; i < command.number; ++i) {
          newHandler();
          if (!command.operation.empty()) call(command.operation, command.arguments);
          prepare();
          done(true);
        }
        break;
      case CommandKind::kGone:
        waitUntilGone();
        break;
      case CommandKind::kLogLevel: {
        svc::ControlAgent_var agent = controller();
        agent->setLogLevel(command.number);
        reporter_.report("loglevel " + std::to_string(command.number),
                         {{"cmd", "loglevel"}, {"level", command.number}});
        break;
      }
      case CommandKind::kWait:
        wait(command);
        break;
      case CommandKind::kSleep:
        std::this_thread::sleep_for(std::chrono::milliseconds(command.number));
        break;
      case CommandKind::kEcho:
        reporter_.report(command.text, {{"cmd", "echo"}, {"text", command.text}});
        break;
      case CommandKind::kClose:
        service_.closeInput();
        reporter_.report("closed the service's standard input", {{"cmd", "close"}});
        break;
      case CommandKind::kContext:
        setOutgoingSecurityContext(command.text);
        reporter_.report("context: " + (command.text.empty() ? std::string("none") : command.text),
                         {{"cmd", "context"}, {"data", command.text}});
        break;
      case CommandKind::kQuit:
        return CommandOutcome::kQuit;
      case CommandKind::kCrash:
        reporter_.report("crashing", {{"cmd", "crash"}});
        _exit(3);
    }
    return CommandOutcome::kDone;
  } catch (const CORBA::Exception& e) {
    fail(command.verb + ": " + describe(e));
  } catch (const std::exception& e) {
    fail(e.what());
  }
  return CommandOutcome::kFailed;
}

}  // namespace ksvmanager
