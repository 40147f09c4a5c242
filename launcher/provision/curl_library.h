// The libcurl functions the VM pack download uses, loaded on first use.
#pragma once

#include <curl/curl.h>

#include <string>

#include "launcher/provision/runtime_library.h"

namespace platform {
class SharedLibrary;
}

namespace launcher {

#define RUK_CURL_FUNCTIONS(X)             \
  X(easyInit, curl_easy_init)             \
  X(easySetopt, curl_easy_setopt)         \
  X(easyPerform, curl_easy_perform)       \
  X(easyGetinfo, curl_easy_getinfo)       \
  X(easyCleanup, curl_easy_cleanup)       \
  X(easyStrerror, curl_easy_strerror)

struct CurlLibrary {
  RUK_CURL_FUNCTIONS(RUK_DECLARE_FUNCTION)

  static bool bindAll(platform::SharedLibrary& library, CurlLibrary& table);
  // libcurl.so.4, loaded once; nothing (and *error) when it cannot be.
  static const CurlLibrary* load(std::string* error = nullptr);
};

}  // namespace launcher
