#include "service/controller_state.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "service/controller.h"
#include "service/logger.h"
#include "service/orb_setup.h"

namespace VarnoServer {

ControllerState& controllerState() {
  // Never destroyed: the input watcher and retiring threads may outlive main.
  static ControllerState* state = new ControllerState;
  return *state;
}

bool controllerConnected() {
  ControllerState& state = controllerState();
  return state.controller != nullptr && state.controller->connected();
}

PortableServer::POA_ptr getPOA() {
  ControllerState& state = controllerState();
  if (!CORBA::is_nil(state.requestPoa)) return state.requestPoa;
  if (!controllerConnected()) return PortableServer::POA::_nil();
  CORBA::PolicyList policies = serviceFactoryPolicies(state.orb, state.rootPoa);
  PortableServer::POAManager_var poaManager = state.rootPoa->the_POAManager();
  std::lock_guard<std::mutex> lock(state.mutex);
  const std::string name = "req-" + std::to_string(++state.requestCounter);
  state.requestPoa = state.rootPoa->create_POA(name.c_str(), poaManager, policies);
  return state.requestPoa;
}

void retireRequestPoa() {
  ControllerState& state = controllerState();
  if (CORBA::is_nil(state.requestPoa)) return;
  PortableServer::POA_ptr poa = state.requestPoa._retn();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.retiringPoas;
  }
  std::thread([poa, &state] {
    bool shuttingDown;
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      shuttingDown = state.shuttingDown;
    }
    // The destruction waits for the POA's calls in progress, which run on the
    // main thread; the lock is not held meanwhile, since the main thread takes
    // it too (waitForWorkController, getPOA) and would never run those calls.
    if (!shuttingDown) {
      try {
        poa->destroy(true, true);
      } catch (const CORBA::Exception&) {
        // Already destroyed with the ORB; nothing is left to retire.
      }
    }
    CORBA::release(poa);
    std::lock_guard<std::mutex> lock(state.mutex);
    --state.retiringPoas;
    state.retired.notify_all();
  }).detach();
}

void waitForRetiredPoas() {
  ControllerState& state = controllerState();
  std::unique_lock<std::mutex> lock(state.mutex);
  state.retired.wait(lock, [&state] { return state.retiringPoas == 0; });
}

void shutdownOrb() {
  ControllerState& state = controllerState();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.shuttingDown || CORBA::is_nil(state.orb)) return;
  state.shuttingDown = true;
  try {
    state.orb->shutdown(false);
  } catch (const CORBA::Exception&) {
    // The ORB is already down.
  }
}

void startInputWatcher() {
  ControllerState& state = controllerState();
  if (state.inputWatcherStarted) return;
  state.inputWatcherStarted = true;
  // Reads the descriptor rather than the stdin stream: a blocked read must not
  // hold the stream's lock, which the host's own stdio calls (fflush(nullptr))
  // would then wait for.
  std::thread([] {
    char buffer[1000];
    for (;;) {
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    Logger::instance().stop();
    shutdownOrb();
  }).detach();
}

}  // namespace VarnoServer
