// Base classes for per-request servants. A TransientServantMixin activates
// itself in the current request POA when constructed and is deleted when its
// last reference goes, always on the ORB's main thread: request POAs are
// destroyed on another thread, while servant code runs on the main thread.
//
//   class Greeter : public POA_demo::Greeter, public VarnoServer::TransientServantMixin {
//     ...
//   };
//   PortableServer::Servant newRequestHandler() override { return new Greeter; }
#pragma once

#include <omniORB4/CORBA.h>

#include "ksv/controller.h"

namespace VarnoServer {

// An object whose deletion may be deferred to the ORB's main thread.
class MainThreadDeletable {
 public:
  virtual ~MainThreadDeletable();

 private:
  friend class MainThreadDeleter;
  MainThreadDeletable* next_ = nullptr;
};

class TransientServantMixin_Internal : public MainThreadDeletable,
                                       public virtual PortableServer::ServantBase {
 public:
  ~TransientServantMixin_Internal() override;

  // Activates the servant in its POA; the POA then holds its only reference.
  virtual void activate();
  // Deactivates the servant in its POA.
  virtual void deactivate();

  void _add_ref() override;
  void _remove_ref() override;

 protected:
  explicit TransientServantMixin_Internal(PortableServer::POA_ptr poa);

 private:
  PortableServer::POA_ptr poa_;
  int refCount_;
};

class TransientServantMixin : public TransientServantMixin_Internal {
 public:
  explicit TransientServantMixin(PortableServer::POA_ptr poa = getPOA());
};

}  // namespace VarnoServer
