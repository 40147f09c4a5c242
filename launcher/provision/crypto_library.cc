/*
 * Binds the listed libcrypto functions into one table, which load() obtains by library name
 * through the loadFunctionTable template.
 */
#include "launcher/provision/crypto_library.h"

namespace launcher {

bool CryptoLibrary::bindAll(platform::SharedLibrary& library, CryptoLibrary& table) {
  RUK_CRYPTO_FUNCTIONS(RUK_BIND_FUNCTION)
  return true;
}

const CryptoLibrary* CryptoLibrary::load(std::string* error) {
  return loadFunctionTable<CryptoLibrary>("libcrypto.so.3", error);
}

}  // namespace launcher
