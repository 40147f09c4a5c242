/*
 * Plays the manager inside the test process. Calls from the service are recorded under mutex_, and
 * the test reads them back as copies. The condition changed_ serves both sides: log announces each
 * batch to a waiting test, then waits on it itself while held_ is set. Every manager has its own
 * POA below one root POA, which is set up on first use together with the ORB.
 */
#include "service/testing/fake_manager.h"

#include <atomic>
#include <string>

namespace ksvtest {
namespace svc = com::varno::service;

CORBA::ORB_ptr testOrb() {
  // The static initialiser runs once even with several threads; callers borrow the pointer and
  // must not release it.
  static CORBA::ORB_ptr orb = [] {
    int argc = 1;
    char name[] = "ksv_test";
    char* argv[] = {name, nullptr};
    CORBA::ORB_ptr created = CORBA::ORB_init(argc, argv);
    CORBA::Object_var root = created->resolve_initial_references("RootPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(root);
    PortableServer::POAManager_var manager = poa->the_POAManager();
    // A POA manager starts out holding requests, so without this call they would queue and never
    // reach a servant.
    manager->activate();
    return created;
  }();
  return orb;
}

PortableServer::POA_ptr testRootPoa() {
  static PortableServer::POA_ptr poa = [] {
    CORBA::Object_var root = testOrb()->resolve_initial_references("RootPOA");
    return PortableServer::POA::_narrow(root);
  }();
  return poa;
}

FakeManager::FakeManager() {
  // Sibling POAs need different names; the counter gives fake-manager-1, fake-manager-2 and so on,
  // so several managers can exist at once.
  static std::atomic<int> count{0};
  const std::string name = "fake-manager-" + std::to_string(++count);
  // Sharing the root's POA manager, which testOrb has activated, lets the new POA take calls at
  // once.
  PortableServer::POAManager_var manager = testRootPoa()->the_POAManager();
  CORBA::PolicyList none;
  poa_ = testRootPoa()->create_POA(name.c_str(), manager, none);
  id_ = poa_->activate_object(this);
}

FakeManager::~FakeManager() {
  // Must come before destroy, which waits for running calls: a log call still held would never
  // return, and the destructor would block.
  release();
  try {
    poa_->destroy(false, true);
  } catch (const CORBA::Exception&) {
    // The test destroyed the ORB, and every servant with it.
  }
}

// The caller owns the returned reference and has to release it.
svc::Manager_ptr FakeManager::reference() const {
  CORBA::Object_var object = poa_->id_to_reference(id_);
  return svc::Manager::_narrow(object);
}

void FakeManager::hold() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = true;
}

void FakeManager::release() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = false;
  // Wakes everyone, since held log calls and waiting tests share this condition and each checks
  // its own predicate.
  changed_.notify_all();
}

void FakeManager::failLogCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stays set for the rest of this manager's life; a log call already past the check is not
  // affected.
  failing_ = true;
}

std::vector<std::vector<ReceivedRecord>> FakeManager::batches() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return batches_;
}

std::vector<ReceivedRecord> FakeManager::allRecords() const {
  std::vector<ReceivedRecord> all;
  // batches() takes the lock and returns a copy, so mutex_ must not be held here: it is not
  // recursive.
  for (const auto& batch : batches()) all.insert(all.end(), batch.begin(), batch.end());
  return all;
}

void FakeManager::waitForBatches(size_t n) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // There is no timeout, so a test waiting for more batches than are sent hangs.
  changed_.wait(lock, [&] { return batches_.size() >= n; });
}

void FakeManager::waitForRecords(size_t n) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // Counts across batches: with n = 5, one batch of 3 and one of 2 are enough.
  changed_.wait(lock, [&] {
    size_t count = 0;
    for (const auto& batch : batches_) count += batch.size();
    return count >= n;
  });
}

void FakeManager::log(const svc::LogRecordSeq& records) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Thrown before anything is stored, so a refused batch never shows up in batches() or wakes a
  // waiting test.
  if (failing_) throw CORBA::NO_RESOURCES();
  std::vector<ReceivedRecord> batch;
  for (CORBA::ULong i = 0; i < records.length(); ++i) {
    ReceivedRecord record{records[i].level, static_cast<const CORBA::WChar*>(records[i].message), {}};
    for (CORBA::ULong p = 0; p < records[i].params.length(); ++p)
      record.params.emplace_back(static_cast<const CORBA::WChar*>(records[i].params[p]));
    batch.push_back(std::move(record));
  }
  // Stored and announced before the wait below, so a test can see a batch whose sender is still
  // held.
  batches_.push_back(std::move(batch));
  changed_.notify_all();
  // The wait gives up mutex_, which lets release() and the reading methods in meanwhile.
  changed_.wait(lock, [this] { return !held_; });
}

std::vector<std::string> FakeManager::signals() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return signals_;
}

void FakeManager::signalEvent(const char* event) {
  std::lock_guard<std::mutex> lock(mutex_);
  signals_.push_back(event);
}

void FakeManager::signalStringValue(const char* name, const CORBA::WChar* value) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text = std::string(name) + "=";
  // Cuts each wide character down to one char, so only ASCII values come through unchanged.
  for (const CORBA::WChar* c = value; *c != 0; ++c) text += static_cast<char>(*c);
  signals_.push_back(text);
}

void FakeManager::signalIntValue(const char* name, CORBA::Long value) {
  std::lock_guard<std::mutex> lock(mutex_);
  signals_.push_back(std::string(name) + "=" + std::to_string(value));
}

void FakeManager::registerController(svc::ControlAgent_ptr controller) {
  std::lock_guard<std::mutex> lock(mutex_);
  signals_.push_back("registerController");
  // The argument belongs to the caller, so a reference of our own is kept; assigning it releases
  // any earlier controller.
  controller_ = svc::ControlAgent::_duplicate(controller);
}

svc::ControlAgent_ptr FakeManager::controller() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return svc::ControlAgent::_duplicate(controller_);
}

void FakeManager::checkProperty(const CORBA::WChar* name) const {
  if (std::wstring(name) != L"answer") throw svc::NoSuchPropertyException("no such property");
}

CORBA::WChar* FakeManager::getConfigPropertyString(const CORBA::WChar* name) {
  checkProperty(name);
  return CORBA::wstring_dup(L"forty-two");
}

CORBA::Long FakeManager::getConfigPropertyInt(const CORBA::WChar* name) {
  checkProperty(name);
  return 42;
}

CORBA::Boolean FakeManager::getConfigPropertyBoolean(const CORBA::WChar* name) {
  checkProperty(name);
  return true;
}

CORBA::Float FakeManager::getConfigPropertyFloat(const CORBA::WChar* name) {
  checkProperty(name);
  return 4.25f;
}

CORBA::WChar* FakeManager::getDeployPropertyString(const CORBA::WChar* name, const CORBA::WChar* qualifier) {
  checkProperty(name);
  // For the qualifier "x" the answer is "deployed/x".
  return CORBA::wstring_dup((std::wstring(L"deployed/") + qualifier).c_str());
}

void FakeManager::setResource(const std::wstring& name, CORBA::Object_ptr object) {
  std::lock_guard<std::mutex> lock(mutex_);
  resources_.emplace_back(name, CORBA::Object::_duplicate(object));
}

CORBA::Object_ptr FakeManager::getResource(const CORBA::WChar* name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first match wins: setResource appends without replacing, so registering a name again has
  // no effect on lookups.
  for (const auto& [resourceName, object] : resources_)
    if (resourceName == name) return CORBA::Object::_duplicate(object);
  return CORBA::Object::_nil();
}

}  // namespace ksvtest
