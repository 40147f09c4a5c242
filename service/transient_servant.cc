#include <mutex>

#include "ksv/servant.h"
#include "service/main_thread_deleter.h"

namespace VarnoServer {
namespace {

// One lock for the reference counts of all transient servants.
std::mutex& refCountMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

MainThreadDeletable::~MainThreadDeletable() = default;

TransientServantMixin_Internal::TransientServantMixin_Internal(PortableServer::POA_ptr poa)
    : poa_(poa), refCount_(1) {}

TransientServantMixin_Internal::~TransientServantMixin_Internal() = default;

void TransientServantMixin_Internal::activate() {
  // Without a request POA (no controller, or an inert one) there is nowhere to
  // live; the host's constructor call fails instead of crashing.
  if (CORBA::is_nil(poa_)) throw CORBA::OBJ_ADAPTER();
  PortableServer::ObjectId_var id = poa_->activate_object(this);
  _remove_ref();
}

void TransientServantMixin_Internal::deactivate() {
  PortableServer::ObjectId_var id = poa_->servant_to_id(this);
  poa_->deactivate_object(id);
}

void TransientServantMixin_Internal::_add_ref() {
  std::lock_guard<std::mutex> lock(refCountMutex());
  ++refCount_;
}

void TransientServantMixin_Internal::_remove_ref() {
  int count;
  {
    std::lock_guard<std::mutex> lock(refCountMutex());
    count = --refCount_;
  }
  if (count <= 0) MainThreadDeleter::instance().deleteOnMainThread(this);
}

TransientServantMixin::TransientServantMixin(PortableServer::POA_ptr poa)
    : TransientServantMixin_Internal(poa) {
  activate();
}

}  // namespace VarnoServer

