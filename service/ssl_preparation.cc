// Loading and configuring the ORB's SSL transport before the ORB starts. The
// transport registers itself with the ORB when its library is loaded, and
// reads its certificate, key and key password from the three static context
// settings when the ORB is initialised.
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/host.h"
#include "service/key_password.h"
#include "service/standard_error.h"
#include "service/transport_security.h"

namespace VarnoServer {
namespace {

constexpr const char* kSslTransportLibrary = "libomnisslTP4.so.2";
constexpr const char* kCryptoLibrary = "libcrypto.so.3";
constexpr const char* kSymbolsFailed = "SSL symbols could not be initialized";

// The context settings of the transport, static members of class sslContext,
// by their linker names.
constexpr const char* kKeyFilePassword = "_ZN10sslContext17key_file_passwordE";
constexpr const char* kKeyFile = "_ZN10sslContext8key_fileE";
constexpr const char* kCertificateAuthorityFile = "_ZN10sslContext26certificate_authority_fileE";

// The settings point into these for as long as the process runs.
struct SslSettings {
  std::string certificateFile;
  std::string keyFile;
  std::string password;
};
SslSettings& settings() {
  static SslSettings instance;
  return instance;
}

// Ends a failed step of loading: its message, then the common text, then what
// the loader said, if anything.
bool symbolsFailed(const std::string& message, const char* reason = nullptr) {
  writeStderr(message + kSymbolsFailed + "\n" + (reason != nullptr ? std::string(reason) + "\n" : ""));
  return false;
}

std::string cannotLoad(const char* library) { return std::string("Cannot load omniorb ssl library ") + library + ": "; }

bool fileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The crypto library's answer to whether the key file holds a private key that
// the password opens. The transport would otherwise fail the ORB's start with
// no word on the cause.
class KeyCheck {
 public:
  explicit KeyCheck(void* crypto)
      : newFile_(reinterpret_cast<NewFile>(dlsym(crypto, "BIO_new_file"))),
        readKey_(reinterpret_cast<ReadKey>(dlsym(crypto, "PEM_read_bio_PrivateKey"))),
        freeKey_(reinterpret_cast<FreeKey>(dlsym(crypto, "EVP_PKEY_free"))),
        freeFile_(reinterpret_cast<FreeFile>(dlsym(crypto, "BIO_free"))),
        clearErrors_(reinterpret_cast<ClearErrors>(dlsym(crypto, "ERR_clear_error"))) {}

  // True when the check cannot be made: the transport then has the last word.
  bool opens(const std::string& keyFile, const std::string& password) const {
    if (!newFile_ || !readKey_ || !freeKey_ || !freeFile_ || !clearErrors_) return true;
    void* file = newFile_(keyFile.c_str(), "r");
    if (file == nullptr) {
      clearErrors_();
      return false;
    }
    void* key = readKey_(file, nullptr, &KeyCheck::givePassword, const_cast<std::string*>(&password));
    const bool opened = key != nullptr;
    if (opened) freeKey_(key);
    freeFile_(file);
    clearErrors_();
    return opened;
  }

 private:
  using NewFile = void* (*)(const char*, const char*);
  using PasswordCallback = int (*)(char*, int, int, void*);
  using ReadKey = void* (*)(void*, void**, PasswordCallback, void*);
  using FreeKey = void (*)(void*);
  using FreeFile = int (*)(void*);
  using ClearErrors = void (*)();

  // Hands the password over instead of asking on the terminal.
  static int givePassword(char* buffer, int size, int /*writing*/, void* password) {
    const std::string& text = *static_cast<const std::string*>(password);
    const int length = static_cast<int>(std::min(text.size(), static_cast<size_t>(size)));
    text.copy(buffer, static_cast<size_t>(length));
    return length;
  }

  NewFile newFile_;
  ReadKey readKey_;
  FreeKey freeKey_;
  FreeFile freeFile_;
  ClearErrors clearErrors_;
};

}  // namespace

// "-SSLNativeDir" is accepted, but the libraries are found by the normal
// library search: a folder named on the command line does not decide which
// code runs in the process.
bool prepareSsl(const ServiceOptions& options) {
  // Loaded for good: the ORB runs the transport's code until the process ends.
  void* transport = dlopen(kSslTransportLibrary, RTLD_NOW | RTLD_GLOBAL);
  if (transport == nullptr) return symbolsFailed(cannotLoad(kSslTransportLibrary), dlerror());
  auto* keyFilePassword = static_cast<const char**>(dlsym(transport, kKeyFilePassword));
  auto* keyFile = static_cast<const char**>(dlsym(transport, kKeyFile));
  auto* certificateAuthorityFile = static_cast<const char**>(dlsym(transport, kCertificateAuthorityFile));
  void* crypto = dlopen(kCryptoLibrary, RTLD_NOW | RTLD_GLOBAL);
  if (crypto == nullptr) return symbolsFailed(cannotLoad(kCryptoLibrary), dlerror());
  if (keyFilePassword == nullptr) return symbolsFailed("key_file_password_p is NULL ");
  if (keyFile == nullptr) return symbolsFailed("key_file_p is NULL ");
  if (certificateAuthorityFile == nullptr) return symbolsFailed("certificate_authority_file_p is NULL ");

  // The password is never written anywhere: it came in clear on the command line.
  const std::optional<std::string> password = decodeKeyPassword(options.keyPass);
  if (!password) {
    writeStderr("The SSL key password given with -KeyPass is not Base64\n");
    return false;
  }
  SslSettings& files = settings();
  const char separator = static_cast<char>(platform::kDirSeparator);
  files.certificateFile = options.certPath + separator + "SSLCert.pem";
  files.keyFile = options.certPath + separator + "SSLKey.pem";
  files.password = *password;
  *certificateAuthorityFile = files.certificateFile.c_str();
  *keyFile = files.keyFile.c_str();
  *keyFilePassword = files.password.c_str();

  if (!fileExists(files.certificateFile)) {
    writeStderr("Cannot open certificate file: " + files.certificateFile + "\n");
    return false;
  }
  if (!fileExists(files.keyFile)) {
    writeStderr("Cannot open key file" + files.keyFile + "\n");
    return false;
  }
  if (!KeyCheck(crypto).opens(files.keyFile, files.password)) {
    writeStderr("Cannot read the private key in " + files.keyFile + ": wrong password, or no private key in it\n");
    return false;
  }
  return true;
}

}  // namespace VarnoServer
