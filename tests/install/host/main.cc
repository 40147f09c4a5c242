// A minimal host service: each request gets a Greeter::Request servant.
#include <string>

#include "greeter.hh"
#include "ksv/ksv.h"

namespace {

class GreeterServant : public virtual POA_Greeter::Request, public VarnoServer::TransientServantMixin {
 public:
  // The ORB frees the returned string, so it has to be a CORBA::string_dup copy.
  char* greet(const char* name) override { return CORBA::string_dup(("Hello, " + std::string(name)).c_str()); }
};

class Handler : public VarnoServer::IResource {
 public:
  // The servant's lifetime is governed by the reference count in its mixin base, so Handler keeps
  // no pointer to it.
  PortableServer::Servant newRequestHandler() override { return new GreeterServant; }
  int prepare() override { return 1; }
  void done(bool) override {}
};

}  // namespace

int main(int argc, char** argv) {
  VarnoServer::initController(const_cast<wchar_t*>(L"Greeter"), argc, argv);
  // Declared in main so that the pointer registered below stays valid until destroyController has
  // returned.
  Handler handler;
  VarnoServer::registerResourceHandler(&handler);
  VarnoServer::runController();
  VarnoServer::destroyController();
}
