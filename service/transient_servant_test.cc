/*
 * Checks the lifetime of transient servants: they are active once constructed, and they are
 * deleted on the main thread whichever thread drops the last reference. Each test starts with a
 * fresh POA from SetUp, and a ProbeServant's destructor adds to one of two counters held by the
 * fixture. A release on another thread only queues the deletion, so those tests call perform_work
 * on the main thread before they expect it.
 */
#include <gtest/gtest.h>

#include <ControlAgent.hh>

#include <atomic>
#include <thread>
#include <vector>

#include "ksv/servant.h"
#include "service/main_thread_deleter.h"
#include "service/orb_setup.h"
#include "service/testing/fake_manager.h"

namespace VarnoServer {
namespace {

// Records on which thread its destructor ran.
class ProbeServant : public virtual POA_com::varno::service::ControlAgentClientMethods,
                     public TransientServantMixin {
 public:
  ProbeServant(PortableServer::POA_ptr poa, std::atomic<int>* deletedOnMain, std::atomic<int>* deletedElsewhere)
      : TransientServantMixin(poa), deletedOnMain_(deletedOnMain), deletedElsewhere_(deletedElsewhere) {}
  ~ProbeServant() override { ++*(onMainThread() ? deletedOnMain_ : deletedElsewhere_); }

  CORBA::Object_ptr newRequestHandler() override { return CORBA::Object::_nil(); }
  CORBA::Boolean prepare() override { return true; }
  void done(CORBA::Boolean) override {}

 private:
  std::atomic<int>* deletedOnMain_;
  std::atomic<int>* deletedElsewhere_;
};

class TransientServantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(onMainThread()) << "tests run on the ORB's main thread";
    CORBA::ORB_ptr orb = ksvtest::testOrb();
    PortableServer::POA_ptr root = ksvtest::testRootPoa();
    CORBA::PolicyList policies = serviceFactoryPolicies(orb, root);
    PortableServer::POAManager_var manager = root->the_POAManager();
    static int counter = 0;
    // Sibling POAs need distinct names; the counter also covers a second SetUp within one test.
    const std::string name = "servant-test-" + std::to_string(++counter);
    poa_ = root->create_POA(name.c_str(), manager, policies);
  }
  void TearDown() override {
    if (!CORBA::is_nil(poa_)) poa_->destroy(true, true);
  }

  // The caller owns no reference: construction activates the servant and drops the initial count,
  // which leaves the POA's reference to keep it alive.
  ProbeServant* makeServant() { return new ProbeServant(poa_, &deletedOnMain_, &deletedElsewhere_); }

  // Destroys the POA on another thread, as a retired request POA is.
  void destroyPoaElsewhere() {
    // _retn leaves poa_ nil, so TearDown does not destroy the same POA again.
    PortableServer::POA_var poa = poa_._retn();
    std::thread([&poa] { poa->destroy(true, true); }).join();
  }

  PortableServer::POA_var poa_;
  std::atomic<int> deletedOnMain_{0};
  std::atomic<int> deletedElsewhere_{0};
};

TEST_F(TransientServantTest, IsActiveInItsPoaRightAfterConstruction) {
  ProbeServant* servant = makeServant();
  PortableServer::ObjectId_var id = poa_->servant_to_id(servant);
  CORBA::Object_var ref = poa_->servant_to_reference(servant);
  PortableServer::Servant found = poa_->reference_to_servant(ref);
  EXPECT_EQ(found, static_cast<PortableServer::Servant>(servant));
  // reference_to_servant added a reference for the caller; without this release the servant would
  // outlive its POA.
  found->_remove_ref();
  EXPECT_EQ(deletedOnMain_ + deletedElsewhere_, 0);
}

TEST_F(TransientServantTest, LastReleaseOnMainThreadDeletesAtOnce) {
  ProbeServant* servant = makeServant();
  // Deactivation makes the POA drop the last reference, so the pointer dangles from here on.
  servant->deactivate();
  EXPECT_EQ(deletedOnMain_, 1);
  EXPECT_EQ(deletedElsewhere_, 0);
}

TEST_F(TransientServantTest, ReleasedElsewhereAreDeletedTogetherOnTheMainThread) {
  for (int i = 0; i < 3; ++i) makeServant();
  destroyPoaElsewhere();
  EXPECT_EQ(deletedOnMain_ + deletedElsewhere_, 0) << "deletion waits for the main thread";

  ksvtest::testOrb()->perform_work();
  EXPECT_EQ(deletedOnMain_, 3);
  EXPECT_EQ(deletedElsewhere_, 0);
}

TEST_F(TransientServantTest, DeleterRunsAgainForObjectsQueuedLater) {
  makeServant();
  destroyPoaElsewhere();
  ksvtest::testOrb()->perform_work();
  ASSERT_EQ(deletedOnMain_, 1);

  // The first POA is gone, so a new one is needed; the counters carry on, hence the 2 below.
  SetUp();
  makeServant();
  destroyPoaElsewhere();
  ksvtest::testOrb()->perform_work();
  EXPECT_EQ(deletedOnMain_, 2);
  EXPECT_EQ(deletedElsewhere_, 0);
}

TEST_F(TransientServantTest, WithoutPoaConstructionFails) {
  // activate throws inside the base constructor, so ~ProbeServant never runs and neither counter
  // changes.
  EXPECT_THROW(new ProbeServant(PortableServer::POA::_nil(), &deletedOnMain_, &deletedElsewhere_),
               CORBA::OBJ_ADAPTER);
}

}  // namespace
}  // namespace VarnoServer
