// The manager side of a service: registration signals, configuration and
// deployment properties, resources, directories and the log sink. Every call
// is reported (a line on standard output, an entry in the trace); calls come on
// the ORB's threads.
#pragma once

#include <mutex>
#include <string>

#include "Manager.hh"
#include "service/manager/manager_options.h"
#include "service/manager/observations.h"
#include "service/manager/property_store.h"
#include "service/manager/reporter.h"

namespace ksvmanager {

struct ServiceDirectories {
  std::wstring processTemp;
  std::wstring persistent;
  std::wstring native;
};

// How the manager misbehaves on request, so that a service's failure paths can
// be exercised.
struct ManagerFaults {
  int logDelayMs = 0;
  bool logRaises = false;
  DataManagerMode dataManager = DataManagerMode::kOn;
  std::string exitOn;
};

class ManagerServant : public virtual POA_com::varno::service::Manager {
 public:
  ManagerServant(Reporter& reporter, Observations& observations, PropertyStore properties,
                 ServiceDirectories directories, ManagerFaults faults);

  // The objects getResource hands out; set once before the service starts.
  void setResources(CORBA::Object_ptr dataManager, CORBA::Object_ptr notADataManager);

  void registerController(com::varno::service::ControlAgent_ptr controller) override;
  void signalEvent(const char* event) override;
  void signalStringValue(const char* name, const CORBA::WChar* value) override;
  void signalIntValue(const char* name, CORBA::Long value) override;
  CORBA::WChar* getConfigPropertyString(const CORBA::WChar* name) override;
  CORBA::Long getConfigPropertyInt(const CORBA::WChar* name) override;
  CORBA::Boolean getConfigPropertyBoolean(const CORBA::WChar* name) override;
  CORBA::Float getConfigPropertyFloat(const CORBA::WChar* name) override;
  void setConfigPropertyBoolean(const CORBA::WChar* name, CORBA::Boolean value) override;
  void setConfigPropertyString(const CORBA::WChar* name, const CORBA::WChar* value) override;
  void setConfigPropertyInt(const CORBA::WChar* name, CORBA::Long value) override;
  void setConfigPropertyFloat(const CORBA::WChar* name, CORBA::Float value) override;
  CORBA::WChar* getDeployPropertyString(const CORBA::WChar* name, const CORBA::WChar* qualifier) override;
  CORBA::Object_ptr getResource(const CORBA::WChar* name) override;
  CORBA::WChar* getProcessTempDirPath() override;
  CORBA::WChar* getPersistentDirPath() override;
  CORBA::WChar* getNativeDirPath() override;
  void log(const com::varno::service::LogRecordSeq& records) override;
  void logJdk(const com::varno::service::JdkLogRecordSeq& records) override;
  CORBA::Long getJdkLogLevel(const CORBA::WChar* loggerName) override;

 private:
  // Ends the process at once when the faults ask for it during `operation`.
  void exitIfAsked(const char* operation) const;
  // Runs a property lookup, reporting its answer or the exception it raises.
  template <typename Lookup>
  auto answerProperty(const char* operation, const CORBA::WChar* name, Lookup lookup);
  void setProperty(const char* operation, const CORBA::WChar* name, std::wstring value);
  CORBA::WChar* directory(const char* operation, const std::wstring& path);

  Reporter& reporter_;
  Observations& observations_;
  std::mutex propertiesMutex_;
  PropertyStore properties_;
  const ServiceDirectories directories_;
  const ManagerFaults faults_;
  CORBA::Object_var dataManager_;
  CORBA::Object_var notADataManager_;
};

}  // namespace ksvmanager
