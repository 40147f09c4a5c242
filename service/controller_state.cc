#include "service/controller_state.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "service/controller.h"
#include "service/logger.h"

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
  std::lock_guard<std::mutex> lock(state.mutex);
  const std::string name = "req-" + std::to_string(++state.requestCounter);
  state.requestPoa = state.rootPoa->create_POA(name.c_str(), state.poaManager, state.poaPolicies);
  return state.requestPoa;
}

namespace {

// The retiring thread: destroys retired request POAs in the order they came.
// The destruction waits for the POA's calls in progress, which run on the main
// thread; the lock is not held meanwhile, since the main thread takes it too
// (waitForWorkController, getPOA) and would never run those calls.
void retireLoop(ControllerState& state) {
  std::unique_lock<std::mutex> lock(state.mutex);
  for (;;) {
    state.retireWork.wait(lock, [&state] { return !state.retireQueue.empty() || state.retirerStopping; });
    if (state.retireQueue.empty()) return;
    PortableServer::POA_ptr poa = state.retireQueue.front();
    state.retireQueue.pop_front();
    const bool shuttingDown = state.shuttingDown;
    lock.unlock();
    if (!shuttingDown) {
      try {
        poa->destroy(true, true);
      } catch (const CORBA::Exception&) {
        // Already destroyed with the ORB; nothing is left to retire.
      }
    }
    CORBA::release(poa);
    lock.lock();
    --state.retiringPoas;
    state.retired.notify_all();
  }
}

}  // namespace

// One long-lived thread retires every request POA: starting a thread per
// request cost the manager's `done` call more than the rest of it.
void retireRequestPoa() {
  ControllerState& state = controllerState();
  if (CORBA::is_nil(state.requestPoa)) return;
  PortableServer::POA_ptr poa = state.requestPoa._retn();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.retireQueue.push_back(poa);
    ++state.retiringPoas;
    if (!state.retirer.joinable()) state.retirer = std::thread(retireLoop, std::ref(state));
  }
  state.retireWork.notify_one();
}

void stopRetiringPoas() {
  ControllerState& state = controllerState();
  const auto allRetired = [&state] { return state.retiringPoas == 0; };
  {
    std::unique_lock<std::mutex> lock(state.mutex);
    // A POA's destruction waits for its calls in progress, and those run on
    // this thread: it serves them while it waits, as long as the ORB runs.
    bool serving = true;
    while (!allRetired()) {
      if (serving) {
        lock.unlock();
        try {
          if (state.orb->work_pending()) state.orb->perform_work();
        } catch (const CORBA::BAD_INV_ORDER&) {
          serving = false;  // shut down: the retiring thread destroys no more POAs
        }
        lock.lock();
      }
      state.retired.wait_for(lock, std::chrono::milliseconds(1), allRetired);
    }
    state.retirerStopping = true;
  }
  state.retireWork.notify_one();
  if (state.retirer.joinable()) state.retirer.join();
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
