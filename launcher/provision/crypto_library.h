// The OpenSSL functions the VM pack checksum uses, loaded on first use.
#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>

#include <string>

#include "launcher/provision/runtime_library.h"

namespace launcher {

#define RUK_CRYPTO_FUNCTIONS(X)            \
  X(mdCtxNew, EVP_MD_CTX_new)              \
  X(mdCtxFree, EVP_MD_CTX_free)            \
  X(md5, EVP_md5)                          \
  X(digestInit, EVP_DigestInit_ex)         \
  X(digestUpdate, EVP_DigestUpdate)        \
  X(digestFinal, EVP_DigestFinal_ex)       \
  X(errGetError, ERR_get_error)

struct CryptoLibrary {
  RUK_CRYPTO_FUNCTIONS(RUK_DECLARE_FUNCTION)

  static bool bindAll(platform::SharedLibrary& library, CryptoLibrary& table);
  // libcrypto.so.3, loaded once; nothing (and *error) when it cannot be.
  static const CryptoLibrary* load(std::string* error = nullptr);
};

}  // namespace launcher
