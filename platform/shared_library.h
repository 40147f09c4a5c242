// A shared library opened at run time by its file or soname, for code that a
// program needs only on rare paths (LoadLibrary / GetProcAddress on the system
// the programs were written for; dlopen / dlsym here). Nothing is loaded until
// open() is called, so the common path pays nothing for it.
#pragma once

#include <string>

namespace platform {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Opens `name` (a soname such as "libcurl.so.4" is searched the usual way).
  // False, with error() saying why, when it cannot be loaded.
  bool open(const std::string& name);

  // Sets `function` to the exported symbol `name`; false, with error() saying
  // why, when the library has no such symbol.
  template <typename Function>
  bool bind(const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(symbol(name));
    return function != nullptr;
  }

  // The loader's text for the last failure of open() or bind().
  const std::string& error() const { return error_; }

 private:
  void* symbol(const char* name);

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform
