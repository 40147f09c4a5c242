#include "service/controller.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "service/command_options.h"
#include "ksv/logging.h"
#include "platform/regular_file.h"
#include "service/controller_delegate.h"
#include "service/controller_state.h"
#include "service/logger.h"
#include "service/orb_setup.h"
#include "service/standard_error.h"
#include "service/transport_security.h"

namespace VarnoServer {
namespace svc = com::varno::service;

namespace {

constexpr const wchar_t* kServiceName = L"KsvSample";
constexpr size_t kMaxIorFileRead = 9999;

// Runs one start-up phase; a CORBA exception is reported with the phase's
// name and passed on.
template <class Phase>
auto inPhase(const char* what, Phase&& phase) {
  try {
    return phase();
  } catch (const CORBA::Exception& e) {
    writeStderr(std::string(">>>KSV>>> Failed to ") + what + ": " + e._name() + "\n");
    throw;
  }
}

std::wstring widen(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

}  // namespace

Controller::~Controller() = default;

void Controller::init(wchar_t* /*name*/, int argc, char** argv) {
  ControllerState& state = controllerState();
  if (state.controller != nullptr || state.destroyed) return;
  Controller* controller = new Controller;
  try {
    controller->construct(argc, argv);
  } catch (const CORBA::Exception& e) {
    writeStderr(std::string("Unable to instantiate new controller: ") + e._name() + "\n");
    // Nothing of the failed start survives: no flusher, no ORB, no servants.
    Logger::instance().stop();
    controller->tearDown();
    throw;
  }
  state.controller = controller;
  if (controller->connected_) controller->do_register(argc, argv);
}

void Controller::construct(int argc, char** argv) {
  ControllerState& state = controllerState();
  const ServiceOptions options = parseServiceOptions(argc, argv);
  std::vector<std::string> extra;
  if (options.ssl) {
    if (!prepareSsl(options)) throw CORBA::INITIALIZE();
    extra = {"-ORBendPoint", options.sslEndpoint()};
  }
  const std::vector<std::string> args = orbArguments(argc, argv, extra);
  inPhase("init the ORB", [&] { state.orb = initOrb(args, options.tcpEndpoint()); });
  installInterceptors(options.ssl, options.appServer);

  connected_ = inPhase("resolve the Manager", [&] { return resolveManager(argc, argv); });
  if (!connected_) return;

  Logger::instance().start(manager_);
  delegate_ = new ControllerDelegate;
  inPhase("resolve the RootPOA", [&] {
    CORBA::Object_var root = state.orb->resolve_initial_references("RootPOA");
    state.rootPoa = PortableServer::POA::_narrow(root);
  });
  inPhase("activate the POAManager", [&] {
    state.poaManager = state.rootPoa->the_POAManager();
    state.poaManager->activate();
  });
  inPhase("create the POA Policies", [&] { state.poaPolicies = serviceFactoryPolicies(state.orb, state.rootPoa); });
  inPhase("create the manager POA",
          [&] { state.managerPoa = state.rootPoa->create_POA("managerPOA", state.poaManager, state.poaPolicies); });
  inPhase("activate the Controller",
          [&] { PortableServer::ObjectId_var id = state.managerPoa->activate_object(this); });
  inPhase("activate the Controller Delegate",
          [&] { PortableServer::ObjectId_var id = state.managerPoa->activate_object(delegate_); });
}

// The manager's reference comes from the first "-IORFile" or "-IOR" option.
// An IOR file that cannot be read or parsed leaves the controller inert; a bad
// "-IOR" value is an error of start-up. Without either, the reference is nil.
bool Controller::resolveManager(int argc, char** argv) {
  CORBA::ORB_ptr orb = controllerState().orb;
  const ManagerSource source = findManagerSource(argc, argv);
  CORBA::Object_var object;
  switch (source.kind) {
    case ManagerSource::kNone:
      break;
    case ManagerSource::kMissingValue:
      writeStderr("ERROR: " + source.option + " needs a value\n");
      return false;
    case ManagerSource::kIor:
      object = orb->string_to_object(source.value.c_str());
      break;
    case ManagerSource::kIorFile: {
      // Only a regular file is read: a FIFO or a device could hold up the start.
      platform::ReadFailure failure;
      const std::optional<std::string> text = platform::readRegularFileHead(source.value, kMaxIorFileRead, &failure);
      if (!text && failure.reason == platform::ReadFailure::Reason::kSystem) {
        writeStderr("ERROR: Unable to open ior file:  " + source.value + "\n");
        return false;
      }
      // A FIFO or a device is as unusable as a file that holds no reference.
      bool valid = text.has_value();
      if (valid) {
        try {
          object = orb->string_to_object(firstIorLine(*text).c_str());
        } catch (...) {
          valid = false;
        }
      }
      if (!valid) {
        writeStderr("IOR file is invalid\n");
        return false;
      }
      break;
    }
  }
  manager_ = svc::Manager::_narrow(object);
  return true;
}

void Controller::do_register(int /*argc*/, char** /*argv*/) {
  serviceName_ = kServiceName;
  try {
    // Without -IOR or -IORFile there is no manager to register with: the same
    // failure as a call on the nil reference, without the ORB's own complaint.
    if (CORBA::is_nil(manager_)) throw CORBA::INV_OBJREF(omni::INV_OBJREF_InvokeOnNilObjRef, CORBA::COMPLETED_NO);
    const std::wstring capability = widen(svc::CAP_LOG_OPT);
    manager_->signalStringValue(svc::CTRL_CAPABILITY, capability.c_str());
    CORBA::Object_var self = controllerState().managerPoa->servant_to_reference(this);
    svc::ControlAgent_var agent = svc::ControlAgent::_narrow(self);
    manager_->registerController(agent);
    Logger::instance().logEvent(L"Controller is signalling SIG_PID", LevelDebug, 0, nullptr);
    manager_->signalIntValue(svc::PID, static_cast<CORBA::Long>(getpid()));
  } catch (const CORBA::COMM_FAILURE&) {
    exitAfterRegistrationFailure(
        L"$$$/varnoserver/controller/msg.exCOMM_FAILURE=^0: Caught system exception COMM_FAILURE -- unable to contact the object.",
        1);
  } catch (const CORBA::SystemException& e) {
    writeStderr("system exception" + std::to_string(e.minor()) + "\n");
    exitAfterRegistrationFailure(
        L"$$$/varnoserver/controller/msg.exSystemException=^0: Caught a CORBA::SystemException.", 2);
  } catch (const CORBA::Exception&) {
    exitAfterRegistrationFailure(L"$$$/quarrow/controller/msg.exException=^0: Caught a CORBA::Exception.", 3);
  } catch (const omniORB::fatalException&) {
    exitAfterRegistrationFailure(L"$$$/quarrow/controller/msg.exFatalException=^0: Caught omniORB::fatalException",
                                 4);
  } catch (...) {
    writeStderr("Exiting....\n");
    exitAfterRegistrationFailure(L"$$$/quarrow/controller/msg.ex_unknown=^0: Caught unknown Exception.", 5);
  }
}

void Controller::exitAfterRegistrationFailure(const wchar_t* message, int code) {
  const wchar_t* params[] = {serviceName_};
  Logger::instance().logEvent(message, LevelDebug, 1, params);
  Logger::instance().stop();
  std::exit(code);
}

void Controller::setLogLevel(CORBA::Long level) { setLogThreshold(level); }

void Controller::setJdkLogLevel(const svc::JdkLoggerLevelSeq& /*levels*/) {}

CORBA::Object_ptr Controller::newRequestHandler() {
  return delegate_ != nullptr ? delegate_->newRequestHandler() : CORBA::Object::_nil();
}

CORBA::Boolean Controller::prepare() { return delegate_ != nullptr && delegate_->prepare(); }

void Controller::done(CORBA::Boolean commit) {
  if (delegate_ != nullptr) delegate_->done(commit);
  retireRequestPoa();
}

void Controller::registerResourceHandler(IResource* handler) {
  ControllerState& state = controllerState();
  if (!controllerConnected()) return;
  state.handler = handler;
  state.controller->manager_->signalEvent(svc::READY);
}

void Controller::run() {
  if (!controllerConnected()) return;
  startInputWatcher();
  try {
    controllerState().orb->run();
  } catch (const CORBA::BAD_INV_ORDER&) {
    // The ORB was shut down before the host got here.
  }
}

// Ends a request in progress and shuts the ORB down. The retired request POAs
// are destroyed first, while this thread can still serve the calls their
// destruction waits for; pending log events are delivered next: the ORB that
// carries them is destroyed with the controller.
void Controller::destroy() {
  ControllerState& state = controllerState();
  Controller* controller = state.controller;
  if (controller == nullptr) return;
  controller->done(false);
  stopRetiringPoas();
  Logger::instance().stop();
  shutdownOrb();
  state.controller = nullptr;
  state.destroyed = true;
  controller->tearDown();
}

// Destroys the ORB, and with it every POA and activation, then drops the
// library's own references: the manager's and those of both servants.
void Controller::tearDown() {
  ControllerState& state = controllerState();
  if (!CORBA::is_nil(state.orb)) {
    try {
      state.orb->destroy();
    } catch (const CORBA::Exception&) {
      // Already destroyed.
    }
  }
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.orb = CORBA::ORB::_nil();
  }
  state.rootPoa = PortableServer::POA::_nil();
  state.managerPoa = PortableServer::POA::_nil();
  state.poaManager = PortableServer::POAManager::_nil();
  state.poaPolicies.length(0);
  state.requestPoa = PortableServer::POA::_nil();
  state.handler = nullptr;
  manager_ = svc::Manager::_nil();
  if (delegate_ != nullptr) delegate_->_remove_ref();
  _remove_ref();
}

void Controller::disableBMC() {
  if (controllerConnected()) controllerState().controller->manager_->signalEvent(svc::DISABLE);
}

svc::Manager_var Controller::currentManager() {
  Controller* controller = controllerState().controller;
  if (controller == nullptr) return svc::Manager::_nil();
  return svc::Manager::_duplicate(controller->manager_);
}

CORBA::Object_ptr Controller::getResource(const wchar_t* name) { return currentManager()->getResource(name); }

}  // namespace VarnoServer
