/*
 * Exercises the service library's client functions one by one and logs what each returns. Most of
 * the functions catch the CORBA exceptions of their own remote calls and log them, so that one
 * failed exercise does not end the program. Strings from the library are held in a small owner
 * that frees them, and object references in _var types that release them.
 */
#include "service/sample/exercises.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ksv/ksv.h"
#include "platform/strings.h"

namespace ksvsample {

using VarnoServer::LevelDebug;
using VarnoServer::LevelError;
using VarnoServer::logEvent;
namespace svc = com::varno::service;

namespace {

// Owns a wide string the library allocated.
struct WideResult {
  // Takes ownership of the pointer, which may be null. Copying is deleted because two owners would
  // free the same string twice.
  explicit WideResult(wchar_t* text) : text(text) {}
  ~WideResult() { CORBA::wstring_free(text); }
  WideResult(const WideResult&) = delete;
  WideResult& operator=(const WideResult&) = delete;
  wchar_t* text;
};

std::wstring valueOf(const PropertyRequest& request, const std::wstring& name) {
  // The text is copied into the returned std::wstring before the temporary owner is destroyed at
  // the end of the statement.
  if (request.kind == "string") return WideResult(VarnoServer::getConfigPropertyString(name.c_str())).text;
  if (request.kind == "int") return std::to_wstring(VarnoServer::getConfigPropertyInt(name.c_str()));
  if (request.kind == "bool") return VarnoServer::getConfigPropertyBoolean(name.c_str()) ? L"true" : L"false";
  if (request.kind == "float") {
    // Nine digits show whether the manager's float arrived unrounded.
    const float value = VarnoServer::getConfigPropertyFloat(name.c_str());
    // The longest results, such as -1.17549435e-38, need 15 characters and a terminator, so 32 is
    // ample. A float of 0.1 shows as 0.100000001.
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%.9g", static_cast<double>(value));
    return text;
  }
  // Any kind not handled above is read as a deployment property; parseProperty lets only "deploy"
  // get this far.
  const std::wstring qualifier = platform::toWide(request.qualifier);
  return WideResult(VarnoServer::getDeployPropertyString(name.c_str(), qualifier.c_str())).text;
}

// Here what is the subject of the failed call, such as a property name, a path or a fixed label.
void logSystemException(const wchar_t* what, const CORBA::SystemException& e) {
  const std::wstring name = platform::toWide(e._name());
  logEvent(LevelError, L"$$$/KsvSample/systemException=^0 failed: ^1", what, name.c_str());
}

void logInvalidSource(const svc::InvalidSourceException& e) {
  const std::wstring message = platform::toWide(e.message.in());
  logEvent(LevelError, L"$$$/KsvSample/invalidSource=InvalidSourceException: ^0", message.c_str());
}

// Writes a few bytes, makes a data buffer over the file and reads them back.
void readBackThroughBuffer(const std::wstring& path) {
  const std::string content = "KsvSample data";
  // The temporary stream is flushed and closed at the end of this statement, so the content is in
  // the file before the buffer is made over it.
  std::ofstream(platform::toUtf8(path), std::ios::binary) << content;
  svc::FileDataBuffer_var buffer = VarnoServer::createFileDataBuffer(path.c_str());
  if (CORBA::is_nil(buffer.in())) return;  // the library logged why
  WideResult filePath(VarnoServer::getFilePath(buffer.in()));
  logEvent(LevelDebug, L"$$$/KsvSample/bufferPath=Buffer file ^0", filePath.text ? filePath.text : L"(none)");
  const CORBA::LongLong length = buffer->getBufLength();
  // The whole file is requested in one call, from offset 0 to the length just reported.
  svc::BufData_var bytes = buffer->getBytes(0, length);
  // The length is passed explicitly because the byte sequence carries no terminating null.
  const std::string read(reinterpret_cast<const char*>(bytes->get_buffer()), bytes->length());
  const std::wstring lengthText = std::to_wstring(length);
  const std::wstring readText = platform::toWide(read);
  logEvent(LevelDebug, L"$$$/KsvSample/bufferContent=Buffer holds ^0 bytes: ^1", lengthText.c_str(), readText.c_str());
  // A reference held as a plain DataBuffer narrows back to a file buffer.
  svc::DataBuffer_var plain = svc::DataBuffer::_duplicate(buffer.in());
  svc::FileDataBuffer_var again = VarnoServer::createFileDataBuffer(plain.in());
  logEvent(LevelDebug, L"$$$/KsvSample/bufferNarrow=Buffer narrows to a file buffer: ^0",
           CORBA::is_nil(again.in()) ? L"no" : L"yes");
}

}  // namespace

void readProperties(const std::vector<PropertyRequest>& properties) {
  for (const PropertyRequest& request : properties) {
    // Both texts are made outside the try block because the handlers use them too.
    const std::wstring name = platform::toWide(request.name);
    const std::wstring kind = platform::toWide(request.kind);
    // The try block sits inside the loop, so a property that fails is logged and the next one is
    // still read.
    try {
      const std::wstring value = valueOf(request, name);
      logEvent(LevelDebug, L"$$$/KsvSample/property=Property ^0 (^1) is ^2", name.c_str(), kind.c_str(), value.c_str());
    } catch (VarnoServer::InvalidProperty& e) {
      // The message is handed over once; a second call finds nothing.
      const char* message = e.getMessage();
      const char* again = e.getMessage();
      const std::wstring text = platform::toWide(message ? message : "(null)");
      logEvent(LevelError, L"$$$/KsvSample/invalidProperty=Property ^0 is invalid: ^1 (second getMessage: ^2)",
               name.c_str(), text.c_str(), again ? L"a message" : L"null");
      // The caller owns what getMessage() returned. string_free accepts null, so neither pointer
      // needs a test.
      CORBA::string_free(const_cast<char*>(message));
      CORBA::string_free(const_cast<char*>(again));
    } catch (const CORBA::SystemException& e) {
      logSystemException(name.c_str(), e);
    }
  }
}

void logDirectories() {
  try {
    // All three are fetched before anything is logged. If a later call throws, the owners free the
    // strings already received and only the failure is logged.
    WideResult temp(VarnoServer::getProcessTempDirPath());
    WideResult persistent(VarnoServer::getPersistentDirPath());
    WideResult native(VarnoServer::getNativeDirPath());
    logEvent(LevelDebug, L"$$$/KsvSample/directories=Directories: temp ^0, persistent ^1, native ^2", temp.text,
             persistent.text, native.text);
  } catch (const CORBA::SystemException& e) {
    logSystemException(L"directories", e);
  }
}

void useTempFile() {
  WideResult path(VarnoServer::getTempFilePath(true));
  // A null path means there is no file to work with, so the buffer exercise is skipped.
  if (!path.text) {
    logEvent(LevelError, L"$$$/KsvSample/noTempFile=No temporary file");
    return;
  }
  logEvent(LevelDebug, L"$$$/KsvSample/tempFile=Temporary file ^0", path.text);
  try {
    // The path is copied into a std::wstring for the call, while the owner keeps the original
    // until this function returns.
    readBackThroughBuffer(path.text);
  } catch (const svc::InvalidSourceException& e) {
    logInvalidSource(e);
  } catch (const CORBA::SystemException& e) {
    logSystemException(L"temporary file", e);
  }
}

void useDataBuffer(const std::string& path) {
  const std::wstring widePath = platform::toWide(path);
  try {
    svc::FileDataBuffer_var buffer = VarnoServer::createFileDataBuffer(widePath.c_str());
    // A nil reference is passed over without a log entry here; calling through it would raise an
    // exception instead of giving a length.
    if (!CORBA::is_nil(buffer.in())) {
      const std::wstring length = std::to_wstring(buffer->getBufLength());
      logEvent(LevelDebug, L"$$$/KsvSample/buffer=Buffer over ^0 holds ^1 bytes", widePath.c_str(), length.c_str());
    }
  } catch (const svc::InvalidSourceException& e) {
    logInvalidSource(e);
  } catch (const CORBA::SystemException& e) {
    logSystemException(widePath.c_str(), e);
  }
}

void askPathOfNullBuffer() {
  WideResult path(VarnoServer::getFilePath(nullptr));
  logEvent(LevelDebug, L"$$$/KsvSample/nullBuffer=Path of a null buffer: ^0", path.text ? path.text : L"null");
}

void manageFile(const std::string& path) {
  const std::wstring widePath = platform::toWide(path);
  try {
    CORBA::Object_var resource = VarnoServer::getResource(L"DataManagerService");
    // _narrow returns a reference of its own, and nil when the object is of another type or is
    // itself nil. The two _var variables release both references on every way out.
    svc::DataManager_var dataManager = svc::DataManager::_narrow(resource.in());
    if (CORBA::is_nil(dataManager.in())) {
      logEvent(LevelError, L"$$$/KsvSample/noDataManager=No data manager");
      return;
    }
    dataManager->manageTempFile(widePath.c_str());
    logEvent(LevelDebug, L"$$$/KsvSample/managed=Managed by the data manager: ^0", widePath.c_str());
  } catch (const svc::InvalidSourceException& e) {
    logInvalidSource(e);
  } catch (const CORBA::SystemException& e) {
    logSystemException(widePath.c_str(), e);
  }
}

// Each source logs the full count: a count of 3 with 2 threads gives 6 events, numbered 1 to 3 for
// each thread. A count of 0 or less logs nothing.
void logBurst(int count, int threads) {
  const std::wstring total = std::to_wstring(count);
  // Captures count and total by reference, which holds only because the threads are joined before
  // this function returns.
  auto burst = [&](const std::wstring& source) {
    for (int i = 1; i <= count; ++i) {
      const std::wstring number = std::to_wstring(i);
      logEvent(LevelDebug, L"$$$/KsvSample/burst=Burst event ^0 of ^1 from ^2", number.c_str(), total.c_str(),
               source.c_str());
    }
  };
  // Zero or fewer threads means the caller's own thread does the logging.
  if (threads <= 0) {
    burst(L"main");
    return;
  }
  std::vector<std::thread> loggers;
  for (int t = 1; t <= threads; ++t) loggers.emplace_back(burst, L"thread " + std::to_wstring(t));
  // A std::thread destroyed while still joinable would terminate the program.
  for (std::thread& logger : loggers) logger.join();
}

void logOddTexts() {
  logEvent(LevelDebug, nullptr);
  // The event states this length as the literal "100000", so the two must change together.
  const std::wstring parameter(100000, L'x');
  logEvent(LevelDebug, L"$$$/KsvSample/long=A parameter of ^0 characters: ^1", L"100000", parameter.c_str());
}

}  // namespace ksvsample
