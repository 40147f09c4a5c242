// The service side of a native process driven by the manager: start-up,
// registration, the request loop and shutdown. A host calls, on its main
// thread and in this order:
//
//   VarnoServer::initController(L"MyService", argc, argv);
//   VarnoServer::registerResourceHandler(&myHandler);
//   VarnoServer::runController();        // or a workPending/waitForWork/performWork loop
//   VarnoServer::destroyController();
//
// Every servant upcall of the library's POAs runs on that main thread, and only
// while it is inside runController, waitForWorkController or performWorkController.
#pragma once

#include <omniORB4/CORBA.h>

namespace VarnoServer {

// The host's request logic. The manager runs request cycles: newRequestHandler,
// then calls on the returned servant, then prepare and done.
class IResource {
 public:
  // A servant for the new request; typically a TransientServantMixin, already
  // active in the current request POA (getPOA()).
  virtual PortableServer::Servant newRequestHandler() = 0;
  // Ends the current request. Its request POA is retired afterwards.
  virtual void done(bool commit) = 0;
  // Only 1 means prepared.
  virtual int prepare() = 0;

 protected:
  ~IResource() = default;
};

// Starts the ORB from the command line ("-IORFile <file>" or "-IOR <ior>" names
// the manager), creates the POAs and registers with the manager. Does nothing
// when a controller already exists. CORBA exceptions of start-up reach the
// caller after a ">>>KSV>>> Failed to ..." line on standard error. A failed
// registration ends the process with exit code 1 to 5. The name is not used:
// the service names itself KsvSample in its messages.
void initController(wchar_t* name, int argc, char** argv);

// Stores the handler and tells the manager the service is READY.
void registerResourceHandler(IResource* handler);

// Runs the ORB until standard input reaches end of file or the ORB is shut down.
void runController();
bool workPendingController();
void performWorkController();
// Blocks until work is pending (true) or the ORB is shut down (false).
bool waitForWorkController();

// Ends a request in progress, shuts the ORB down and deletes the controller.
void destroyController();

// Tells the manager that this service is disabled.
void disableBMC();

// The manager's resource of that name ("DataManagerService", ...); the caller
// owns the reference.
CORBA::Object_ptr getResource(const wchar_t* name);

// The ORB; null before initController. Not duplicated.
CORBA::ORB_ptr getORB();

// The POA of the current request, created on first use (req-1, req-2, ...).
// Not duplicated; null when the controller is not connected. Main thread only.
PortableServer::POA_ptr getPOA();

}  // namespace VarnoServer
