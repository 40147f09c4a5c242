/*
 * Logs each request's cycle from start to end. newRequestHandler numbers the request and builds
 * its servant, prepare gives the configured answer, and done closes the cycle. All three use
 * request_, so prepare and done report the latest request, while a servant keeps its own copy of
 * the number and its log lines stay right after the counter moves on.
 */
#include "service/sample/sample_resource.h"

#include <string>

#include "platform/strings.h"

namespace ksvsample {

using VarnoServer::logEvent;

// The POA's name is read once, here, so poaName() keeps answering with the POA that was current at
// construction.
RequestServant::RequestServant(int request, std::thread::id mainThread)
    : request_(request), mainThread_(mainThread), poaName_(VarnoServer::getPOA()->the_name()) {}

RequestServant::~RequestServant() {
  const std::wstring number = std::to_wstring(request_);
  logEvent(VarnoServer::LevelDebug, L"$$$/KsvSample/servantDeleted=Servant of request ^0 deleted on ^1", number.c_str(),
           std::this_thread::get_id() == mainThread_ ? L"the main thread" : L"another thread");
}

char* RequestServant::echo(const char* text) {
  const std::wstring number = std::to_wstring(request_);
  // A null text counts as empty, here and in the reply, because building a std::string from null
  // is undefined.
  const std::wstring wideText = platform::toWide(text ? text : "");
  logEvent(VarnoServer::LevelDebug, L"$$$/KsvSample/echo=Request ^0 echoes ^1", number.c_str(), wideText.c_str());
  return CORBA::string_dup(("KsvSample: " + std::string(text ? text : "")).c_str());
}

// The caller frees a returned CORBA string, so it gets a copy and poaName_ keeps its own.
char* RequestServant::poaName() { return CORBA::string_dup(poaName_.in()); }

char* RequestServant::managerTempDir() {
  CORBA::WString_var path = VarnoServer::getProcessTempDirPath();
  return CORBA::string_dup(platform::toUtf8(path.in() ? path.in() : L"").c_str());
}

PortableServer::Servant SampleResource::newRequestHandler() {
  // Counting starts at 0, so the first request is number 1.
  ++request_;
  inRequest_ = true;
  auto* servant = new RequestServant(request_, mainThread_);
  const std::wstring number = std::to_wstring(request_);
  CORBA::String_var poa = servant->poaName();
  const std::wstring poaName = platform::toWide(poa.in());
  // One event below, at and above the default threshold of 7, so that a
  // manager sees what its log level lets through.
  logEvent(VarnoServer::LevelDebug, L"$$$/KsvSample/request=Request ^0 started in ^1", number.c_str(), poaName.c_str());
  logEvent(static_cast<VarnoServer::LogLevel>(8), L"$$$/KsvSample/requestTrace=Request ^0 trace (level 8)",
           number.c_str());
  logEvent(VarnoServer::LevelError, L"$$$/KsvSample/requestCheck=Request ^0 check (level 3)", number.c_str());
  return servant;
}

int SampleResource::prepare() {
  const std::wstring number = std::to_wstring(request_);
  const std::wstring answer = std::to_wstring(prepareAnswer_);
  logEvent(VarnoServer::LevelDebug, L"$$$/KsvSample/prepare=Request ^0 prepares: ^1", number.c_str(), answer.c_str());
  return prepareAnswer_;
}

// The library also ends the request when the service is destroyed, whether
// or not one is in progress; only a request in progress is reported.
void SampleResource::done(bool commit) {
  if (!inRequest_) return;
  // Cleared so that a second done for the same request stays silent.
  inRequest_ = false;
  const std::wstring number = std::to_wstring(request_);
  logEvent(VarnoServer::LevelDebug, L"$$$/KsvSample/done=Request ^0 done: ^1", number.c_str(),
           commit ? L"commit" : L"rollback");
}

}  // namespace ksvsample
