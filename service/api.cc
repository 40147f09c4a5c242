// The library's entry points for hosts; most forward to the controller.
#include <algorithm>
#include <chrono>
#include <thread>

#include "ksv/controller.h"
#include "ksv/logging.h"
#include "service/controller.h"
#include "service/controller_state.h"
#include "service/logger.h"

namespace VarnoServer {

void initController(wchar_t* name, int argc, char** argv) { Controller::init(name, argc, argv); }
void registerResourceHandler(IResource* handler) { Controller::registerResourceHandler(handler); }
void runController() { Controller::run(); }
void destroyController() { Controller::destroy(); }
void disableBMC() { Controller::disableBMC(); }
CORBA::Object_ptr getResource(const wchar_t* name) { return Controller::getResource(name); }

// The reference is handed out without _duplicate, so the caller borrows it and must not release
// it. A nil reference becomes nullptr, which a host can test without CORBA::is_nil.
CORBA::ORB_ptr getORB() {
  CORBA::ORB_ptr orb = controllerState().orb;
  return CORBA::is_nil(orb) ? nullptr : orb;
}

bool workPendingController() {
  if (!controllerConnected()) return false;
  try {
    return controllerState().orb->work_pending();
  } catch (const CORBA::BAD_INV_ORDER&) {
    return false;  // shut down
  }
}

void performWorkController() {
  if (!controllerConnected()) return;
  // A host calls this in a loop, so startInputWatcher must accept being called again and again.
  startInputWatcher();
  try {
    controllerState().orb->perform_work();
  } catch (const CORBA::BAD_INV_ORDER&) {
    // shut down
  }
}

// The ORB has no blocking wait for work: it is polled, with a pause that grows
// while nothing arrives so that an idle service costs little.
bool waitForWorkController() {
  if (!controllerConnected()) return false;
  startInputWatcher();
  ControllerState& state = controllerState();
  auto pause = std::chrono::microseconds(50);
  constexpr auto kLongestPause = std::chrono::milliseconds(5);
  for (;;) {
    {
      // The lock covers just the look at the flag and is released before the sleep, so a thread
      // that sets the flag is not held up. The flag is read again on every pass.
      std::lock_guard<std::mutex> lock(state.mutex);
      if (state.shuttingDown) return false;
    }
    try {
      if (state.orb->work_pending()) return true;
    } catch (const CORBA::BAD_INV_ORDER&) {
      return false;
    }
    std::this_thread::sleep_for(pause);
    // The pauses run 50, 100, 200 and so on to 3200 microseconds, then stay at 5000. The next call
    // starts again at 50. The explicit type is needed because the two arguments have different
    // duration types.
    pause = std::min<std::chrono::microseconds>(pause * 2, kLongestPause);
  }
}

// The other overloads end up here. Note the swapped order: the logger takes the message before the
// level.
void logEvent(LogLevel level, const wchar_t* message, int count, const wchar_t** params) {
  Logger::instance().logEvent(message, level, count, params);
}

void logEvent(LogLevel level, const wchar_t* message) { logEvent(level, message, 0, nullptr); }

void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0) {
  // The array lives on this stack frame, here and in the longer overloads, so the pointer is good
  // only until the call returns.
  const wchar_t* params[] = {p0};
  logEvent(level, message, 1, params);
}

void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0, const wchar_t* p1) {
  const wchar_t* params[] = {p0, p1};
  logEvent(level, message, 2, params);
}

void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0, const wchar_t* p1, const wchar_t* p2) {
  const wchar_t* params[] = {p0, p1, p2};
  logEvent(level, message, 3, params);
}

void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0, const wchar_t* p1, const wchar_t* p2,
              const wchar_t* p3) {
  const wchar_t* params[] = {p0, p1, p2, p3};
  logEvent(level, message, 4, params);
}

void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0, const wchar_t* p1, const wchar_t* p2,
              const wchar_t* p3, const wchar_t* p4) {
  const wchar_t* params[] = {p0, p1, p2, p3, p4};
  logEvent(level, message, 5, params);
}

void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0, const wchar_t* p1, const wchar_t* p2,
              const wchar_t* p3, const wchar_t* p4, const wchar_t* p5) {
  const wchar_t* params[] = {p0, p1, p2, p3, p4, p5};
  logEvent(level, message, 6, params);
}

}  // namespace VarnoServer

bool isDebugEnabled() { return true; }
