/*
 * Answers the calls a service makes to its manager. Operations pass through exitIfAsked first, so
 * a configured fault can end the process before anything is reported, and then leave their mark in
 * the Reporter. Registration, the READY event and log records also go to Observations, which wakes
 * commands waiting for them. Property reads run through answerProperty and writes through
 * setProperty; both hold propertiesMutex_ around the store, because calls arrive on several ORB
 * threads. Directories and faults are const and need no lock.
 */
#include "service/manager/manager_servant.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/strings.h"
#include "service/manager/log_text.h"

namespace ksvmanager {

using nlohmann::json;
namespace svc = com::varno::service;

namespace {

// A null wide string becomes an empty one, so callers can report a value without testing it.
std::string text(const CORBA::WChar* wide) {
  return wide ? platform::toUtf8(wide) : std::string();
}

std::vector<std::wstring> paramsOf(const svc::WStringSeq& params) {
  std::vector<std::wstring> out;
  for (CORBA::ULong i = 0; i < params.length(); ++i) out.emplace_back(params[i].in());
  return out;
}

}  // namespace

// The reporter and observations are kept by reference and must outlive the servant; the
// properties, directories and faults are moved in and belong to it.
ManagerServant::ManagerServant(Reporter& reporter, Observations& observations, PropertyStore properties,
                               ServiceDirectories directories, ManagerFaults faults)
    : reporter_(reporter),
      observations_(observations),
      properties_(std::move(properties)),
      directories_(std::move(directories)),
      faults_(std::move(faults)) {}

// Takes its own references, so the caller keeps and releases the ones it passed. No lock guards
// these two members, which is why they have to be set before calls can reach getResource.
void ManagerServant::setResources(CORBA::Object_ptr dataManager, CORBA::Object_ptr notADataManager) {
  dataManager_ = CORBA::Object::_duplicate(dataManager);
  notADataManager_ = CORBA::Object::_duplicate(notADataManager);
}

// The default empty exitOn matches no operation name, so nothing happens unless a fault is set.
// _exit skips destructors and exit handlers, so the service sees its call break off instead of an
// orderly shutdown.
void ManagerServant::exitIfAsked(const char* operation) const {
  if (faults_.exitOn != operation) return;
  std::fprintf(stderr, "ksv-manager: ending abruptly during %s\n", operation);
  std::fflush(stderr);
  _exit(3);
}

// A nil controller is reported but not stored: waitForController goes on waiting, and a controller
// registered earlier stays in place.
void ManagerServant::registerController(svc::ControlAgent_ptr controller) {
  exitIfAsked("registerController");
  const bool nil = CORBA::is_nil(controller);
  reporter_.report(nil ? "registered: nil controller" : "registered",
                   {{"op", "registerController"}, {"nil", nil}});
  if (!nil) observations_.setController(controller);
}

// Every event is reported, but only READY changes state. The report comes before markReady, so the
// event's line is already printed when a waiting command wakes.
void ManagerServant::signalEvent(const char* event) {
  exitIfAsked("signalEvent");
  const std::string name = event ? event : "";
  reporter_.report("event " + name, {{"op", "signalEvent"}, {"event", name}});
  if (name == svc::READY) observations_.markReady();
}

void ManagerServant::signalStringValue(const char* name, const CORBA::WChar* value) {
  exitIfAsked("signalStringValue");
  const std::string key = name ? name : "";
  reporter_.report("signal " + key + "=" + text(value),
                   {{"op", "signalStringValue"}, {"name", key}, {"value", text(value)}});
}

void ManagerServant::signalIntValue(const char* name, CORBA::Long value) {
  exitIfAsked("signalIntValue");
  const std::string key = name ? name : "";
  reporter_.report("signal " + key + "=" + std::to_string(value),
                   {{"op", "signalIntValue"}, {"name", key}, {"value", value}});
}

// The type of the lookup's result decides both the return type and how the answer is written to
// JSON. A PropertyError is reported and then rethrown as the IDL's NoSuchPropertyException with
// the same text, for a value of the wrong type as well as for a missing name.
template <typename Lookup>
auto ManagerServant::answerProperty(const char* operation, const CORBA::WChar* name, Lookup lookup) {
  exitIfAsked(operation);
  const std::wstring key = name ? name : L"";
  try {
    // Held until the answer has been reported. When the lookup throws, unwinding releases it
    // before the catch block runs.
    std::lock_guard lock(propertiesMutex_);
    auto value = lookup(key);
    json answer;
    // JSON text is UTF-8, so a wide string has to be converted first; numbers and booleans go in
    // as they are.
    if constexpr (std::is_same_v<decltype(value), std::wstring>) {
      answer = platform::toUtf8(value);
    } else {
      answer = value;
    }
    reporter_.report(std::string(operation) + " " + platform::toUtf8(key) + " = " + answer.dump(),
                     {{"op", operation}, {"name", platform::toUtf8(key)}, {"result", answer}});
    return value;
  } catch (const PropertyError& e) {
    reporter_.report(std::string(operation) + " " + platform::toUtf8(key) + ": " + e.what(),
                     {{"op", operation},
                      {"name", platform::toUtf8(key)},
                      {"raised", "NoSuchPropertyException"},
                      {"message", e.what()}});
    throw svc::NoSuchPropertyException(e.what());
  }
}

CORBA::WChar* ManagerServant::getConfigPropertyString(const CORBA::WChar* name) {
  const std::wstring value = answerProperty(
      "getConfigPropertyString", name, [this](const std::wstring& key) { return properties_.configString(key); });
  // The result must be a CORBA-allocated copy, because the ORB frees it after sending the reply.
  return CORBA::wstring_dup(value.c_str());
}

CORBA::Long ManagerServant::getConfigPropertyInt(const CORBA::WChar* name) {
  return answerProperty("getConfigPropertyInt", name,
                        [this](const std::wstring& key) { return properties_.configInt(key); });
}

CORBA::Boolean ManagerServant::getConfigPropertyBoolean(const CORBA::WChar* name) {
  return answerProperty("getConfigPropertyBoolean", name,
                        [this](const std::wstring& key) { return properties_.configBoolean(key); });
}

CORBA::Float ManagerServant::getConfigPropertyFloat(const CORBA::WChar* name) {
  return answerProperty("getConfigPropertyFloat", name,
                        [this](const std::wstring& key) { return properties_.configFloat(key); });
}

// Shared by the four setters. Values are stored as text whatever their type, so an integer set as
// 5 can be read back as the string "5" or as the integer 5.
void ManagerServant::setProperty(const char* operation, const CORBA::WChar* name, std::wstring value) {
  exitIfAsked(operation);
  const std::wstring key = name ? name : L"";
  // The report has to read the value before it is moved into the store below.
  reporter_.report(
      std::string(operation) + " " + platform::toUtf8(key) + " = " + platform::toUtf8(value),
      {{"op", operation}, {"name", platform::toUtf8(key)}, {"value", platform::toUtf8(value)}});
  std::lock_guard lock(propertiesMutex_);
  properties_.setConfig(key, std::move(value));
}

// Writes words that configBoolean accepts, so the value reads back as a boolean.
void ManagerServant::setConfigPropertyBoolean(const CORBA::WChar* name, CORBA::Boolean value) {
  setProperty("setConfigPropertyBoolean", name, value ? L"true" : L"false");
}

void ManagerServant::setConfigPropertyString(const CORBA::WChar* name, const CORBA::WChar* value) {
  setProperty("setConfigPropertyString", name, value ? value : L"");
}

void ManagerServant::setConfigPropertyInt(const CORBA::WChar* name, CORBA::Long value) {
  setProperty("setConfigPropertyInt", name, std::to_wstring(value));
}

void ManagerServant::setConfigPropertyFloat(const CORBA::WChar* name, CORBA::Float value) {
  // Nine significant digits give the same float back when the text is read again.
  wchar_t buffer[32];
  // 0.1f becomes "0.100000001". The longest results, such as "-1.17549435e-38", have 15 characters
  // and fit the buffer easily.
  std::swprintf(buffer, std::size(buffer), L"%.9g", static_cast<double>(value));
  setProperty("setConfigPropertyFloat", name, buffer);
}

CORBA::WChar* ManagerServant::getDeployPropertyString(const CORBA::WChar* name, const CORBA::WChar* qualifier) {
  // A null qualifier counts as the empty one, which selects the plain [deploy] section.
  const std::wstring qualifierText = qualifier ? qualifier : L"";
  const std::wstring value =
      answerProperty("getDeployPropertyString", name, [&](const std::wstring& key) {
        return properties_.deployString(key, qualifierText);
      });
  return CORBA::wstring_dup(value.c_str());
}

// An unknown name yields nil, not an exception, and so does DataManagerService in any mode other
// than kOn and kWrong. kWrong hands out the other object, so that a service's handling of an
// unexpected type can be exercised.
CORBA::Object_ptr ManagerServant::getResource(const CORBA::WChar* name) {
  exitIfAsked("getResource");
  const std::string key = text(name);
  CORBA::Object_ptr answer = CORBA::Object::_nil();
  std::string what = "nil";
  if (key == "DataManagerService") {
    if (faults_.dataManager == DataManagerMode::kOn) {
      // The ORB releases the returned reference after the reply, so the member's own reference
      // must be duplicated.
      answer = CORBA::Object::_duplicate(dataManager_.in());
      what = "data manager";
    } else if (faults_.dataManager == DataManagerMode::kWrong) {
      answer = CORBA::Object::_duplicate(notADataManager_.in());
      what = "not a data manager";
    }
  }
  reporter_.report("getResource " + key + ": " + what, {{"op", "getResource"}, {"name", key}, {"result", what}});
  return answer;
}

CORBA::WChar* ManagerServant::directory(const char* operation, const std::wstring& path) {
  exitIfAsked(operation);
  reporter_.report(std::string(operation) + ": " + platform::toUtf8(path),
                   {{"op", operation}, {"result", platform::toUtf8(path)}});
  return CORBA::wstring_dup(path.c_str());
}

CORBA::WChar* ManagerServant::getProcessTempDirPath() {
  return directory("getProcessTempDirPath", directories_.processTemp);
}

CORBA::WChar* ManagerServant::getPersistentDirPath() {
  return directory("getPersistentDirPath", directories_.persistent);
}

CORBA::WChar* ManagerServant::getNativeDirPath() { return directory("getNativeDirPath", directories_.native); }

// Converts the whole batch before acting on it, so that a refused batch still appears complete in
// the trace. A refused batch never reaches Observations, and waitForRecord does not see its
// records.
void ManagerServant::log(const svc::LogRecordSeq& records) {
  exitIfAsked("log");
  json entries = json::array();
  std::vector<std::string> lines;
  for (CORBA::ULong i = 0; i < records.length(); ++i) {
    const svc::LogRecord& record = records[i];
    const std::wstring message = record.message.in() ? record.message.in() : L"";
    const std::vector<std::wstring> params = paramsOf(record.params);
    json paramTexts = json::array();
    for (const std::wstring& p : params) paramTexts.push_back(platform::toUtf8(p));
    entries.push_back(
        {{"level", record.level}, {"message", platform::toUtf8(message)}, {"params", paramTexts}});
    lines.push_back(platform::toUtf8(formatRecord(record.level, message, params)));
  }
  if (faults_.logRaises) {
    reporter_.report("log: " + std::to_string(records.length()) + " records refused",
                     {{"op", "log"}, {"records", entries}, {"raised", "BAD_OPERATION"}});
    // COMPLETED_NO tells the service that the call had no effect, in line with no record being
    // counted as arrived.
    throw CORBA::BAD_OPERATION(0, CORBA::COMPLETED_NO);
  }
  // Records count as arrived before a slow answer, so that a script can act
  // while the call is still under way.
  for (const std::string& line : lines) observations_.addRecordText(line);
  // Sleeps without holding a lock, so calls on other threads and waiting commands carry on.
  if (faults_.logDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(faults_.logDelayMs));
  reporter_.trace({{"op", "log"}, {"records", entries}});
  // The trace gets one entry for the batch, standard output one line per record.
  for (const std::string& line : lines) reporter_.say("log " + line);
}

// Unlike log, this handles each record as it is converted, and the delay and refusal faults do not
// apply. The logger's name is part of the recorded text, so waitForRecord can match on it too.
void ManagerServant::logJdk(const svc::JdkLogRecordSeq& records) {
  exitIfAsked("logJdk");
  json entries = json::array();
  for (CORBA::ULong i = 0; i < records.length(); ++i) {
    const svc::JdkLogRecord& record = records[i];
    const std::vector<std::wstring> params = paramsOf(record.params);
    const std::string line =
        text(record.loggerName.in()) + " " +
        platform::toUtf8(
            formatRecord(record.level, record.message.in() ? record.message.in() : L"", params));
    entries.push_back({{"logger", text(record.loggerName.in())}, {"level", record.level}, {"line", line}});
    reporter_.say("logJdk " + line);
    observations_.addRecordText(line);
  }
  reporter_.trace({{"op", "logJdk"}, {"records", entries}});
}

// The logger's name only goes into the trace and does not affect the answer. Nothing is printed on
// standard output for this call.
CORBA::Long ManagerServant::getJdkLogLevel(const CORBA::WChar* loggerName) {
  exitIfAsked("getJdkLogLevel");
  // The development manager keeps one level for every logger: the library's default threshold.
  constexpr CORBA::Long kLevel = 7;
  reporter_.trace({{"op", "getJdkLogLevel"}, {"name", text(loggerName)}, {"result", kLevel}});
  return kLevel;
}

}  // namespace ksvmanager
