// The service's configuration, deployment properties and directories, all held
// by the manager. Returned strings are allocated with CORBA::wstring_alloc and
// freed by the caller with CORBA::wstring_free. A manager that cannot be
// reached (or none: before initController) gives the ORB's system exception.
#pragma once

#include <omniORB4/CORBA.h>

namespace VarnoServer {

// A property the manager does not know.
class InvalidProperty {
 public:
  explicit InvalidProperty(const char* message);
  InvalidProperty(const InvalidProperty& other);
  InvalidProperty& operator=(const InvalidProperty& other);
  ~InvalidProperty();

  // Hands the message over: the caller frees it with CORBA::string_free. A
  // second call returns null.
  const char* getMessage();

 private:
  char* message_;
};

wchar_t* getConfigPropertyString(const wchar_t* name);
long getConfigPropertyInt(const wchar_t* name);
bool getConfigPropertyBoolean(const wchar_t* name);
float getConfigPropertyFloat(const wchar_t* name);
wchar_t* getDeployPropertyString(const wchar_t* name, const wchar_t* qualifier);

wchar_t* getProcessTempDirPath();
wchar_t* getPersistentDirPath();
wchar_t* getNativeDirPath();

}  // namespace VarnoServer
