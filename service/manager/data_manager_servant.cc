#include "service/manager/data_manager_servant.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/strings.h"
#include "service/manager/file_url.h"

namespace ksvmanager {

using nlohmann::json;
namespace svc = com::varno::service;

namespace {

// The most one getBytes call hands out; a caller reads larger files in pieces.
constexpr CORBA::LongLong kMaxBytesPerCall = 16 * 1024 * 1024;

std::string text(const CORBA::WChar* wide) {
  return wide ? platform::toUtf8(wide) : std::string();
}

svc::BufData* bufDataOf(const std::vector<uint8_t>& bytes) {
  auto* data = new svc::BufData(static_cast<CORBA::ULong>(bytes.size()));
  data->length(static_cast<CORBA::ULong>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), data->get_buffer());
  return data;
}

std::vector<uint8_t> bytesOf(const svc::BufData& data) {
  return std::vector<uint8_t>(data.get_buffer(), data.get_buffer() + data.length());
}

bool isReadableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

// Whether `path`, with links and "." and ".." resolved, lies beneath `folder`.
bool isInside(const std::string& folder, const std::string& path) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
  const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
  if (error) return false;
  const auto [end, ignored] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
  return end == base.end() && target != base;
}

}  // namespace

CORBA::LongLong FileDataBufferServant::getBufLength() {
  struct stat st {};
  if (stat(path_.c_str(), &st) != 0) throw CORBA::PERSIST_STORE(0, CORBA::COMPLETED_NO);
  return static_cast<CORBA::LongLong>(st.st_size);
}

svc::BufData* FileDataBufferServant::getBytes(CORBA::LongLong offset, CORBA::LongLong length) {
  if (offset < 0 || length < 0) throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  std::ifstream in(path_, std::ios::binary);
  if (!in) throw CORBA::PERSIST_STORE(0, CORBA::COMPLETED_NO);
  in.seekg(0, std::ios::end);
  const CORBA::LongLong available = std::max<CORBA::LongLong>(0, static_cast<CORBA::LongLong>(in.tellg()) - offset);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min({length, available, kMaxBytesPerCall})));
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bufDataOf(bytes);
}

char* FileDataBufferServant::getContentType() {
  std::lock_guard lock(mutex_);
  return CORBA::string_dup(contentType_.c_str());
}

void FileDataBufferServant::setContentType(const char* contentType) {
  std::lock_guard lock(mutex_);
  contentType_ = contentType ? contentType : "";
}

CORBA::WChar* FileDataBufferServant::getFilePath() {
  return CORBA::wstring_dup(platform::toWide(path_).c_str());
}

DataManagerServant::DataManagerServant(Reporter& reporter, std::string tempDir, PortableServer::POA_ptr poa)
    : reporter_(reporter), tempDir_(std::move(tempDir)), poa_(PortableServer::POA::_duplicate(poa)) {}

DataManagerServant::~DataManagerServant() {
  for (const std::string& path : tempFiles_) std::remove(path.c_str());
}

// The flag asks for the file itself: true creates it empty, false only
// reserves a name that no other call hands out. Either way the file is removed
// when the manager ends.
CORBA::WChar* DataManagerServant::getTempFileName(CORBA::Boolean flag) {
  std::string pattern = tempDir_ + "/ksv" + "XXXXXX" + ".tmp";
  const int fd = mkstemps(pattern.data(), 4);
  if (fd < 0) {
    reporter_.report("getTempFileName: cannot create a file in " + tempDir_,
                     {{"op", "getTempFileName"}, {"flag", static_cast<bool>(flag)}, {"raised", "NO_RESOURCES"}});
    throw CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO);
  }
  close(fd);
  if (!flag) unlink(pattern.c_str());
  {
    std::lock_guard lock(mutex_);
    tempFiles_.insert(pattern);
  }
  reporter_.report("getTempFileName: " + pattern,
                   {{"op", "getTempFileName"}, {"flag", static_cast<bool>(flag)}, {"result", pattern}});
  return CORBA::wstring_dup(platform::toWide(pattern).c_str());
}

// Managed files are removed when the manager ends, so only files in the
// manager's own temporary folder are taken: a caller must not be able to have
// any file of the developer's deleted.
void DataManagerServant::manageTempFile(const CORBA::WChar* path) {
  const std::string file = text(path);
  std::string problem;
  if (!isReadableFile(file)) {
    problem = "No such file: ";
  } else if (!isInside(tempDir_, file)) {
    problem = "Not in the temporary folder " + tempDir_ + ": ";
  }
  if (!problem.empty()) {
    const std::string message = problem + file;
    reporter_.report("manageTempFile: " + message,
                     {{"op", "manageTempFile"}, {"path", file}, {"raised", "InvalidSourceException"}});
    throw svc::InvalidSourceException(message.c_str());
  }
  {
    std::lock_guard lock(mutex_);
    tempFiles_.insert(file);
  }
  reporter_.report("manageTempFile: " + file, {{"op", "manageTempFile"}, {"path", file}});
}

svc::FileDataBuffer_ptr DataManagerServant::bufferFor(const char* operation, const std::string& shown,
                                                      const std::string& path) {
  if (!isReadableFile(path)) {
    const std::string message = "Cannot read file: " + shown;
    reporter_.report(std::string(operation) + ": " + message,
                     {{"op", operation}, {"path", shown}, {"raised", "InvalidSourceException"}, {"message", message}});
    throw svc::InvalidSourceException(message.c_str());
  }
  auto* servant = new FileDataBufferServant(path);
  PortableServer::ObjectId_var id = poa_->activate_object(servant);
  servant->_remove_ref();  // the POA holds the servant from now on
  CORBA::Object_var object = poa_->id_to_reference(id.in());
  reporter_.report(std::string(operation) + ": " + shown, {{"op", operation}, {"path", shown}});
  return svc::FileDataBuffer::_narrow(object.in());
}

svc::FileDataBuffer_ptr DataManagerServant::createFileDataBuffer(const CORBA::WChar* path) {
  const std::string file = text(path);
  return bufferFor("createFileDataBuffer", file, file);
}

svc::FileDataBuffer_ptr DataManagerServant::createFileDataBufferFromUrl(const CORBA::WChar* url) {
  const std::string address = text(url);
  const std::optional<std::string> path = filePathOfUrl(address);
  if (!path) {
    const std::string message = "Unsupported URL: " + address;
    reporter_.report("createFileDataBufferFromUrl: " + message,
                     {{"op", "createFileDataBufferFromUrl"}, {"path", address}, {"raised", "InvalidSourceException"},
                      {"message", message}});
    throw svc::InvalidSourceException(message.c_str());
  }
  return bufferFor("createFileDataBufferFromUrl", address, *path);
}

svc::BufData* DataManagerServant::getInvocationContext() {
  std::lock_guard lock(mutex_);
  return bufDataOf(invocationContext_);
}

void DataManagerServant::setInvocationContext(const svc::BufData& context) {
  std::lock_guard lock(mutex_);
  invocationContext_ = bytesOf(context);
}

CORBA::Long DataManagerServant::getDefaultMaxInlineSize() { return kDefaultMaxInlineSize; }

CORBA::Long DataManagerServant::getTransactionMaxInlineSize() {
  std::lock_guard lock(mutex_);
  return transactionMaxInlineSize_;
}

void DataManagerServant::setTransactionMaxInlineSize(CORBA::Long size) {
  std::lock_guard lock(mutex_);
  transactionMaxInlineSize_ = size;
}

// Transaction properties that were never set read as 0, an empty text or no bytes.
CORBA::Long DataManagerServant::getTransactionPropertyLong(const CORBA::WChar* name) {
  std::lock_guard lock(mutex_);
  const auto it = longProperties_.find(name ? name : L"");
  return it == longProperties_.end() ? 0 : it->second;
}

CORBA::WChar* DataManagerServant::getTransactionPropertyString(const CORBA::WChar* name) {
  std::lock_guard lock(mutex_);
  const auto it = stringProperties_.find(name ? name : L"");
  return CORBA::wstring_dup(it == stringProperties_.end() ? L"" : it->second.c_str());
}

svc::BufData* DataManagerServant::getTransactionPropertyBytes(const CORBA::WChar* name) {
  std::lock_guard lock(mutex_);
  const auto it = byteProperties_.find(name ? name : L"");
  return bufDataOf(it == byteProperties_.end() ? std::vector<uint8_t>() : it->second);
}

void DataManagerServant::setTransactionPropertyLong(const CORBA::WChar* name, CORBA::Long value) {
  std::lock_guard lock(mutex_);
  longProperties_[name ? name : L""] = value;
}

void DataManagerServant::setTransactionPropertyString(const CORBA::WChar* name, const CORBA::WChar* value) {
  std::lock_guard lock(mutex_);
  stringProperties_[name ? name : L""] = value ? value : L"";
}

void DataManagerServant::setTransactionPropertyBytes(const CORBA::WChar* name, const svc::BufData& value) {
  std::lock_guard lock(mutex_);
  byteProperties_[name ? name : L""] = bytesOf(value);
}

}  // namespace ksvmanager
