// The servant of ControlAgentClientMethods: runs a request cycle on the host's
// registered IResource handler.
#pragma once

#include <ControlAgent.hh>

namespace VarnoServer {

class ControllerDelegate : public virtual POA_com::varno::service::ControlAgentClientMethods,
                           public virtual PortableServer::RefCountServantBase {
 public:
  // Nil without a handler; else the handler's servant, as a reference of the
  // current request POA.
  CORBA::Object_ptr newRequestHandler() override;
  // True exactly when the handler answers 1.
  CORBA::Boolean prepare() override;
  void done(CORBA::Boolean commit) override;
};

}  // namespace VarnoServer
