// The process's control agent: the servant the manager drives, and the
// process-wide state of the service side (ORB, POAs, manager reference).
#pragma once

#include <ControlAgent.hh>
#include <Manager.hh>

#include "ksv/controller.h"

namespace VarnoServer {

class ControllerDelegate;

class Controller : public virtual POA_com::varno::service::ControlAgent,
                   public virtual PortableServer::RefCountServantBase {
 public:
  // Creates, connects and registers the process's controller once.
  static void init(wchar_t* name, int argc, char** argv);
  static void registerResourceHandler(IResource* handler);
  static void run();
  static void destroy();
  static void disableBMC();

  static CORBA::Object_ptr getResource(const wchar_t* name);
  static wchar_t* getConfigPropertyString(const wchar_t* name);
  static long getConfigPropertyInt(const wchar_t* name);
  static bool getConfigPropertyBoolean(const wchar_t* name);
  static float getConfigPropertyFloat(const wchar_t* name);
  static wchar_t* getDeployPropertyString(const wchar_t* name, const wchar_t* qualifier);
  static wchar_t* getProcessTempDirPath();
  static wchar_t* getPersistentDirPath();
  static wchar_t* getNativeDirPath();

  // Registers with the manager; ends the process with 1 to 5 when that fails.
  void do_register(int argc, char** argv);

  void setLogLevel(CORBA::Long level) override;
  void setJdkLogLevel(const com::varno::service::JdkLoggerLevelSeq& levels) override;
  CORBA::Object_ptr newRequestHandler() override;
  CORBA::Boolean prepare() override;
  void done(CORBA::Boolean commit) override;

  bool connected() const { return connected_; }

 private:
  Controller() = default;
  ~Controller() override;

  // The construction steps; the controller stays inert (not connected) when
  // the manager's IOR file cannot be used.
  void construct(int argc, char** argv);
  // Destroys the ORB and releases the controller; it is deleted.
  void tearDown();
  bool resolveManager(int argc, char** argv);
  [[noreturn]] void exitAfterRegistrationFailure(const wchar_t* message, int code);

  // The manager, nil before initController, for an inert controller and after
  // destroyController: calls on it then fail with the ORB's system exception.
  static com::varno::service::Manager_var currentManager();

  com::varno::service::Manager_var manager_;
  bool connected_ = false;
  const wchar_t* serviceName_ = L"";
  ControllerDelegate* delegate_ = nullptr;
};

}  // namespace VarnoServer
