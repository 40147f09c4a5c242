/*
 * Forwards property and directory queries to the current manager. The free functions call the
 * static Controller methods, which make the remote call, and a property the manager does not know
 * surfaces as InvalidProperty. That exception owns its message as a CORBA string until
 * getMessage() gives it away.
 */
#include "ksv/properties.h"

#include "service/controller.h"

namespace VarnoServer {

InvalidProperty::InvalidProperty(const char* message) : message_(CORBA::string_dup(message)) {}

// Each copy gets its own string, since every object frees its message. A message already handed
// over is null and stays null in the copy.
InvalidProperty::InvalidProperty(const InvalidProperty& other)
    : message_(other.message_ != nullptr ? CORBA::string_dup(other.message_) : nullptr) {}

InvalidProperty& InvalidProperty::operator=(const InvalidProperty& other) {
  // Without this test, self-assignment would free the string it is about to duplicate.
  if (this != &other) {
    CORBA::string_free(message_);
    message_ = other.message_ != nullptr ? CORBA::string_dup(other.message_) : nullptr;
  }
  return *this;
}

InvalidProperty::~InvalidProperty() { CORBA::string_free(message_); }

// Passes ownership to the caller, who must release the string with CORBA::string_free. Clearing
// the member keeps the destructor from freeing it again, and a second call returns null.
const char* InvalidProperty::getMessage() {
  char* message = message_;
  message_ = nullptr;
  return message;
}

namespace {

// Calls the manager, turning its NoSuchPropertyException into InvalidProperty.
template <class Call>
auto askForProperty(Call&& call) {
  try {
    return call();
  } catch (const com::varno::service::NoSuchPropertyException& e) {
    // The constructor duplicates the text, so it outlives the caught exception.
    throw InvalidProperty(e.message);
  }
}

}  // namespace

wchar_t* Controller::getConfigPropertyString(const wchar_t* name) {
  // The returned string belongs to the caller, who frees it with CORBA::wstring_free. CORBA system
  // exceptions pass through unchanged.
  return askForProperty([&] { return currentManager()->getConfigPropertyString(name); });
}

long Controller::getConfigPropertyInt(const wchar_t* name) {
  return askForProperty([&] { return currentManager()->getConfigPropertyInt(name); });
}

bool Controller::getConfigPropertyBoolean(const wchar_t* name) {
  return askForProperty([&] { return currentManager()->getConfigPropertyBoolean(name); });
}

float Controller::getConfigPropertyFloat(const wchar_t* name) {
  return askForProperty([&] { return currentManager()->getConfigPropertyFloat(name); });
}

wchar_t* Controller::getDeployPropertyString(const wchar_t* name, const wchar_t* qualifier) {
  return askForProperty([&] { return currentManager()->getDeployPropertyString(name, qualifier); });
}

// The directory queries name no property, so they go without the exception translation.
wchar_t* Controller::getProcessTempDirPath() { return currentManager()->getProcessTempDirPath(); }
wchar_t* Controller::getPersistentDirPath() { return currentManager()->getPersistentDirPath(); }
wchar_t* Controller::getNativeDirPath() { return currentManager()->getNativeDirPath(); }

wchar_t* getConfigPropertyString(const wchar_t* name) { return Controller::getConfigPropertyString(name); }
long getConfigPropertyInt(const wchar_t* name) { return Controller::getConfigPropertyInt(name); }
bool getConfigPropertyBoolean(const wchar_t* name) { return Controller::getConfigPropertyBoolean(name); }
float getConfigPropertyFloat(const wchar_t* name) { return Controller::getConfigPropertyFloat(name); }
wchar_t* getDeployPropertyString(const wchar_t* name, const wchar_t* qualifier) {
  return Controller::getDeployPropertyString(name, qualifier);
}
wchar_t* getProcessTempDirPath() { return Controller::getProcessTempDirPath(); }
wchar_t* getPersistentDirPath() { return Controller::getPersistentDirPath(); }
wchar_t* getNativeDirPath() { return Controller::getNativeDirPath(); }

}  // namespace VarnoServer
