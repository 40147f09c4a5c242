/*
 * Binds the listed libcurl functions into one table, which load() obtains through the
 * loadFunctionTable template.
 */
#include "launcher/provision/curl_library.h"

namespace launcher {

bool CurlLibrary::bindAll(platform::SharedLibrary& library, CurlLibrary& table) {
  RUK_CURL_FUNCTIONS(RUK_BIND_FUNCTION)
  return true;
}

const CurlLibrary* CurlLibrary::load(std::string* error) {
  return loadFunctionTable<CurlLibrary>("libcurl.so.4", error);
}

}  // namespace launcher
