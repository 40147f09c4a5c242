// The data manager of the development manager: temporary file names in a
// folder of its own, file data buffers over local files, and the invocation
// context and transaction properties kept in memory. Temporary files it named
// or was asked to manage are removed when the manager ends.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "DataManager.hh"
#include "service/manager/reporter.h"

namespace ksvmanager {

// A FileDataBuffer over one local file; the bytes are read when asked for.
class FileDataBufferServant : public virtual POA_com::varno::service::FileDataBuffer {
 public:
  explicit FileDataBufferServant(std::string path) : path_(std::move(path)) {}

  CORBA::LongLong getBufLength() override;
  com::varno::service::BufData* getBytes(CORBA::LongLong offset, CORBA::LongLong length) override;
  char* getContentType() override;
  void setContentType(const char* contentType) override;
  CORBA::WChar* getFilePath() override;

 private:
  const std::string path_;
  std::mutex mutex_;
  std::string contentType_ = "application/octet-stream";
};

class DataManagerServant : public virtual POA_com::varno::service::DataManager {
 public:
  // `tempDir` exists; buffers are activated in `poa`.
  DataManagerServant(Reporter& reporter, std::string tempDir, PortableServer::POA_ptr poa);
  ~DataManagerServant() override;

  CORBA::WChar* getTempFileName(CORBA::Boolean flag) override;
  void manageTempFile(const CORBA::WChar* path) override;
  com::varno::service::FileDataBuffer_ptr createFileDataBuffer(const CORBA::WChar* path) override;
  com::varno::service::FileDataBuffer_ptr createFileDataBufferFromUrl(const CORBA::WChar* url) override;
  com::varno::service::BufData* getInvocationContext() override;
  void setInvocationContext(const com::varno::service::BufData& context) override;
  CORBA::Long getDefaultMaxInlineSize() override;
  CORBA::Long getTransactionMaxInlineSize() override;
  void setTransactionMaxInlineSize(CORBA::Long size) override;
  CORBA::Long getTransactionPropertyLong(const CORBA::WChar* name) override;
  CORBA::WChar* getTransactionPropertyString(const CORBA::WChar* name) override;
  com::varno::service::BufData* getTransactionPropertyBytes(const CORBA::WChar* name) override;
  void setTransactionPropertyLong(const CORBA::WChar* name, CORBA::Long value) override;
  void setTransactionPropertyString(const CORBA::WChar* name, const CORBA::WChar* value) override;
  void setTransactionPropertyBytes(const CORBA::WChar* name, const com::varno::service::BufData& value) override;

 private:
  com::varno::service::FileDataBuffer_ptr bufferFor(const char* operation, const std::string& shown,
                                                    const std::string& path);

  static constexpr CORBA::Long kDefaultMaxInlineSize = 64 * 1024;

  Reporter& reporter_;
  const std::string tempDir_;
  PortableServer::POA_var poa_;
  std::mutex mutex_;
  std::set<std::string> tempFiles_;
  std::vector<uint8_t> invocationContext_;
  CORBA::Long transactionMaxInlineSize_ = kDefaultMaxInlineSize;
  std::map<std::wstring, CORBA::Long> longProperties_;
  std::map<std::wstring, std::wstring> stringProperties_;
  std::map<std::wstring, std::vector<uint8_t>> byteProperties_;
};

}  // namespace ksvmanager
