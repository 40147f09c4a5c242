// An in-process Manager for tests: records what a service sends it and can
// hold or refuse log calls. Also the tests' one ORB.
#pragma once

#include <Manager.hh>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace ksvtest {

// The test process's ORB, with its root POA active. Created on first use, on
// the calling thread (the main thread in GoogleTest), and never destroyed.
CORBA::ORB_ptr testOrb();
PortableServer::POA_ptr testRootPoa();

struct ReceivedRecord {
  int level;
  std::wstring message;
  std::vector<std::wstring> params;
};

class FakeManager : public POA_com::varno::service::Manager {
 public:
  // Activated in a POA of its own under the root POA. The destructor destroys
  // that POA and waits for calls in progress (a log batch the service's
  // flusher is still sending), so no call runs on a deleted manager.
  FakeManager();
  ~FakeManager() override;

  com::varno::service::Manager_ptr reference() const;

  // The first log call waits until release() once hold() was called.
  void hold();
  void release();
  // Log calls raise CORBA::NO_RESOURCES from now on.
  void failLogCalls();

  // Each log call's records, in order of arrival.
  std::vector<std::vector<ReceivedRecord>> batches() const;
  std::vector<ReceivedRecord> allRecords() const;
  // Blocks until at least n log calls arrived.
  void waitForBatches(size_t n) const;
  // Blocks until at least n records arrived, in however many calls.
  void waitForRecords(size_t n) const;

  void log(const com::varno::service::LogRecordSeq& records) override;

  // Registration signals, as "name=value" texts in order.
  std::vector<std::string> signals() const;
  void signalEvent(const char* event) override;
  void signalStringValue(const char* name, const CORBA::WChar* value) override;
  void signalIntValue(const char* name, CORBA::Long value) override;
  void registerController(com::varno::service::ControlAgent_ptr controller) override;
  com::varno::service::ControlAgent_ptr controller() const;

  // Properties: "answer" is known for every type; any other name is unknown.
  CORBA::WChar* getConfigPropertyString(const CORBA::WChar* name) override;
  CORBA::Long getConfigPropertyInt(const CORBA::WChar* name) override;
  CORBA::Boolean getConfigPropertyBoolean(const CORBA::WChar* name) override;
  CORBA::Float getConfigPropertyFloat(const CORBA::WChar* name) override;
  void setConfigPropertyBoolean(const CORBA::WChar*, CORBA::Boolean) override {}
  void setConfigPropertyString(const CORBA::WChar*, const CORBA::WChar*) override {}
  void setConfigPropertyInt(const CORBA::WChar*, CORBA::Long) override {}
  void setConfigPropertyFloat(const CORBA::WChar*, CORBA::Float) override {}
  CORBA::WChar* getDeployPropertyString(const CORBA::WChar* name, const CORBA::WChar* qualifier) override;

  // Resources registered with setResource; unknown names give nil.
  void setResource(const std::wstring& name, CORBA::Object_ptr object);
  CORBA::Object_ptr getResource(const CORBA::WChar* name) override;
  CORBA::WChar* getProcessTempDirPath() override { return CORBA::wstring_dup(L"/tmp/process"); }
  CORBA::WChar* getPersistentDirPath() override { return CORBA::wstring_dup(L"/tmp/persistent"); }
  CORBA::WChar* getNativeDirPath() override { return CORBA::wstring_dup(L"/tmp/native"); }
  void logJdk(const com::varno::service::JdkLogRecordSeq&) override {}
  CORBA::Long getJdkLogLevel(const CORBA::WChar*) override { return 0; }

 private:
  void checkProperty(const CORBA::WChar* name) const;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool held_ = false;
  bool failing_ = false;
  std::vector<std::vector<ReceivedRecord>> batches_;
  std::vector<std::string> signals_;
  com::varno::service::ControlAgent_var controller_;
  std::vector<std::pair<std::wstring, CORBA::Object_var>> resources_;
  PortableServer::POA_var poa_;
  PortableServer::ObjectId_var id_;
};

}  // namespace ksvtest
