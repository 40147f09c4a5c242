/*
 * Wraps the data manager's temporary file and file buffer calls in functions that log failures and
 * return null or nil. The calls that need the manager look it up first and hold the reference only
 * for their own duration. The narrowing overload and the path getter work directly on a buffer the
 * caller already has.
 */
#include "ksv/data_buffers.h"

#include "ksv/controller.h"
#include "ksv/logging.h"

namespace VarnoServer {
namespace svc = com::varno::service;

namespace {

constexpr const wchar_t* kDataManagerResource = L"DataManagerService";

// Looks the data manager up afresh; logs and gives nil when there is none.
svc::DataManager_ptr findDataManager(const wchar_t* noResource, const wchar_t* noNarrow) {
  // getResource hands over ownership, so the _var releases the reference on return; _narrow yields
  // a separate reference that goes to the caller.
  CORBA::Object_var resource = getResource(kDataManagerResource);
  if (CORBA::is_nil(resource)) {
    logEvent(LevelError, noResource);
    return svc::DataManager::_nil();
  }
  svc::DataManager_ptr dataManager = svc::DataManager::_narrow(resource);
  if (CORBA::is_nil(dataManager)) logEvent(LevelError, noNarrow);
  return dataManager;
}

}  // namespace

wchar_t* getTempFilePath(bool flag) {
  // The _var takes over the returned reference and releases it on each way out.
  svc::DataManager_var dataManager = findDataManager(L"$$$/KSV/getTempFilePath=Cannot get DataManager resource",
                                                     L"$$$/KSV/getTempFilePath=Cannot narrow DataManager resource");
  if (CORBA::is_nil(dataManager)) return nullptr;
  try {
    // Under the CORBA C++ mapping the returned string belongs to the caller, who frees it with
    // CORBA::wstring_free.
    return dataManager->getTempFileName(flag);
  } catch (const CORBA::SystemException&) {
    logEvent(LevelError, L"$$$/KSV/getTempFilePath=GetTempFilePath failed CORBA::SystemException");
    return nullptr;
  }
}

svc::FileDataBuffer_ptr createFileDataBuffer(const wchar_t* path) {
  svc::DataManager_var dataManager =
      findDataManager(L"$$$/KSV/createFileDataBuffer=Cannot get DataManager resource",
                      L"$$$/KSV/createFileDataBuffer=Cannot narrow DataManager resource");
  if (CORBA::is_nil(dataManager)) return nullptr;
  try {
    svc::FileDataBuffer_ptr buffer = dataManager->createFileDataBuffer(path);
    if (CORBA::is_nil(buffer)) logEvent(LevelError, L"$$$/KSV/createFileDataBuffer=Cannot narrow DataManager resource");
    // A nil buffer is logged but still returned, so callers should test with CORBA::is_nil, which
    // covers this case as well as the nullptr of the other failures.
    return buffer;
  } catch (const CORBA::SystemException&) {
    logEvent(LevelError, L"$$$/KSV/createFileDataBuffer=createFileDataBuffer failed CORBA::SystemException");
    return nullptr;
  }
}

svc::FileDataBuffer_ptr createFileDataBuffer(svc::DataBuffer_ptr buffer) {
  // Gives nil, without logging, when the buffer is not a file buffer. The result is a new
  // reference for the caller to release; the argument stays the caller's own.
  return svc::FileDataBuffer::_narrow(buffer);
}

wchar_t* getFilePath(svc::FileDataBuffer_ptr buffer) {
  // Accepts both forms of failure that createFileDataBuffer can return, so its result may be
  // passed on unchecked.
  if (buffer == nullptr || CORBA::is_nil(buffer)) {
    logEvent(LevelError, L"$$$/KSV/getFilePath=The input buf parameter must not be NULL");
    return nullptr;
  }
  try {
    return buffer->getFilePath();
  } catch (const CORBA::SystemException&) {
    logEvent(LevelError, L"$$$/KSV/getFilePath=getFilePath failed");
    return nullptr;
  }
}

}  // namespace VarnoServer
