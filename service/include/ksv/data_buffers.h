// Temporary files and file-backed data buffers, served by the manager's
// "DataManagerService" resource. Failures are logged (level 3) and give null;
// an InvalidSourceException of the data manager reaches the caller. For the
// other DataManager operations use the client classes of "DataManager.hh".
#pragma once

#include <DataManager.hh>

namespace VarnoServer {

// A new temporary file name; the caller frees it with CORBA::wstring_free.
wchar_t* getTempFilePath(bool flag);

// A data buffer over the file at path; the caller releases it.
com::varno::service::FileDataBuffer_ptr createFileDataBuffer(const wchar_t* path);

// The buffer as a FileDataBuffer, nil when it is not one.
com::varno::service::FileDataBuffer_ptr createFileDataBuffer(com::varno::service::DataBuffer_ptr buffer);

// The path of the buffer's file; the caller frees it with CORBA::wstring_free.
wchar_t* getFilePath(com::varno::service::FileDataBuffer_ptr buffer);

}  // namespace VarnoServer
