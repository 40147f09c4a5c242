// The process-wide state of the service side and the operations on it that do
// not belong to the controller servant: request POAs, the input watcher and
// the ORB's shutdown.
#pragma once

#include <omniORB4/CORBA.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "ksv/controller.h"

namespace VarnoServer {

class Controller;

struct ControllerState {
  Controller* controller = nullptr;  // set by initController, cleared by destroyController
  bool destroyed = false;            // destroyController ran: no second controller
  CORBA::ORB_var orb;
  PortableServer::POA_var rootPoa;
  PortableServer::POA_var managerPoa;
  // What every request POA is created with: the manager POA's policies and
  // the root POA's manager, made once at construction.
  PortableServer::POAManager_var poaManager;
  CORBA::PolicyList poaPolicies;
  PortableServer::POA_var requestPoa;  // main thread only
  IResource* handler = nullptr;
  bool inputWatcherStarted = false;

  std::mutex mutex;  // guards the fields below
  int requestCounter = 0;
  bool shuttingDown = false;
  // Request POAs waiting for the retiring thread, and how many it has yet to
  // finish (those queued and the one it is destroying).
  std::deque<PortableServer::POA_ptr> retireQueue;
  int retiringPoas = 0;
  bool retirerStopping = false;
  std::condition_variable retireWork;
  std::condition_variable retired;
  std::thread retirer;
};

ControllerState& controllerState();

// True when a controller exists and reached the manager.
bool controllerConnected();

// Retires the current request POA: the next getPOA creates a new one, and the
// old one is destroyed on the retiring thread (its servants' deletion then
// comes back to the main thread).
void retireRequestPoa();

// Waits until every retired request POA is destroyed, then ends the retiring
// thread. Called on the main thread, which serves the ORB's calls meanwhile.
void stopRetiringPoas();

// Starts, once, the thread that ends the service when standard input ends.
void startInputWatcher();

// Sets the shutting-down flag and asks the ORB to shut down without waiting.
void shutdownOrb();

}  // namespace VarnoServer
