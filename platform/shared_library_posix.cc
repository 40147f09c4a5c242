#include "platform/shared_library.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

bool SharedLibrary::open(const std::string& name) {
  handle_ = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* text = ::dlerror();
    error_ = text != nullptr ? text : "cannot load " + name;
    return false;
  }
  return true;
}

void* SharedLibrary::symbol(const char* name) {
  if (handle_ == nullptr) return nullptr;
  ::dlerror();
  void* found = ::dlsym(handle_, name);
  if (found == nullptr) {
    const char* text = ::dlerror();
    error_ = text != nullptr ? text : std::string("no symbol ") + name;
  }
  return found;
}

}  // namespace platform
