// The manager side of the benchmark: takes the service's registration and
// counts the benchmark events that arrive through `log`, whichever process
// sends them. Properties and resources are not used and answer "unknown".
#pragma once

#include <Manager.hh>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ksvbench {

class BenchManager : public POA_com::varno::service::Manager {
 public:
  // Blocks until a controller has registered and signalled READY; nil when
  // none did within the limit. The caller owns the reference.
  com::varno::service::ControlAgent_ptr waitForReady(std::chrono::seconds limit);

  // Restarts the count of benchmark events.
  void resetEvents();
  // Blocks until at least n benchmark events arrived since the last reset;
  // false when they did not within the limit. Only the log call that reaches
  // n wakes the waiter, so that waiting costs the senders no extra switches.
  bool waitForEvents(long n, std::chrono::seconds limit);
  // The number of `log` calls since the last reset.
  long logCalls() const;

  void log(const com::varno::service::LogRecordSeq& records) override;
  void registerController(com::varno::service::ControlAgent_ptr controller) override;
  void signalEvent(const char* event) override;
  void signalStringValue(const char*, const CORBA::WChar*) override {}
  void signalIntValue(const char*, CORBA::Long) override {}

  CORBA::WChar* getConfigPropertyString(const CORBA::WChar* name) override;
  CORBA::Long getConfigPropertyInt(const CORBA::WChar* name) override;
  CORBA::Boolean getConfigPropertyBoolean(const CORBA::WChar* name) override;
  CORBA::Float getConfigPropertyFloat(const CORBA::WChar* name) override;
  void setConfigPropertyBoolean(const CORBA::WChar* name, CORBA::Boolean) override;
  void setConfigPropertyString(const CORBA::WChar* name, const CORBA::WChar*) override;
  void setConfigPropertyInt(const CORBA::WChar* name, CORBA::Long) override;
  void setConfigPropertyFloat(const CORBA::WChar* name, CORBA::Float) override;
  CORBA::WChar* getDeployPropertyString(const CORBA::WChar* name, const CORBA::WChar*) override;

  CORBA::Object_ptr getResource(const CORBA::WChar*) override { return CORBA::Object::_nil(); }
  CORBA::WChar* getProcessTempDirPath() override { return CORBA::wstring_dup(L""); }
  CORBA::WChar* getPersistentDirPath() override { return CORBA::wstring_dup(L""); }
  CORBA::WChar* getNativeDirPath() override { return CORBA::wstring_dup(L""); }
  void logJdk(const com::varno::service::JdkLogRecordSeq&) override {}
  CORBA::Long getJdkLogLevel(const CORBA::WChar*) override { return 0; }

 private:
  [[noreturn]] static void unknownProperty();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  com::varno::service::ControlAgent_var controller_;
  bool ready_ = false;
  long events_ = 0;
  long awaited_ = 0;  // the count a waiter needs; 0 while none waits
  long logCalls_ = 0;
};

}  // namespace ksvbench
