// The sample's request logic: a handler servant per request, living in the
// request POA and deleted on the main thread once its POA is gone. Every step
// is logged so that a manager can follow the cycle.
#pragma once

#include <thread>

#include "ksv/ksv.h"
#include "sample_request.hh"

namespace ksvsample {

class RequestServant : public virtual POA_KsvSample::Request, public VarnoServer::TransientServantMixin {
 public:
  // `mainThread` is the thread that drives the ORB, for the destructor's report.
  RequestServant(int request, std::thread::id mainThread);
  ~RequestServant() override;

  char* echo(const char* text) override;
  char* poaName() override;
  char* managerTempDir() override;

 private:
  const int request_;
  const std::thread::id mainThread_;
  CORBA::String_var poaName_;
};

class SampleResource : public VarnoServer::IResource {
 public:
  SampleResource(int prepareAnswer, std::thread::id mainThread)
      : prepareAnswer_(prepareAnswer), mainThread_(mainThread) {}

  PortableServer::Servant newRequestHandler() override;
  void done(bool commit) override;
  int prepare() override;

 private:
  const int prepareAnswer_;
  const std::thread::id mainThread_;
  int request_ = 0;
  bool inRequest_ = false;
};

}  // namespace ksvsample
