// The libraries that only provisioning needs (libcurl, libcrypto, minizip) are
// loaded when a VM pack is actually fetched, checked or unpacked, never at
// start-up: a launcher that finds its VM does not pay for loading and
// relocating them. Each library is reached through a table of the functions
// used, bound by name from the library's runtime soname; the function types
// come from the libraries' own headers, so a mismatch fails to compile.
#pragma once

#include <string>

#include "platform/shared_library.h"

namespace launcher {

// The function table `Table` loaded from `soname`, once per process: Table has
// a static `bool bindAll(platform::SharedLibrary&, Table&)`. Nothing, with
// *error set to the loader's text, when the library or a function is missing.
template <typename Table>
const Table* loadFunctionTable(const char* soname, std::string* error) {
  struct Loaded {
    platform::SharedLibrary library;
    Table table;
    bool ok = false;
  };
  // Kept until the process ends: the table's functions must stay callable.
  static Loaded* const loaded = [soname] {
    auto* result = new Loaded;
    result->ok = result->library.open(soname) && Table::bindAll(result->library, result->table);
    return result;
  }();
  if (!loaded->ok && error != nullptr) *error = loaded->library.error();
  return loaded->ok ? &loaded->table : nullptr;
}

}  // namespace launcher

// Declares one table member per (member, symbol) pair of a function list.
#define RUK_DECLARE_FUNCTION(member, symbol) decltype(&::symbol) member = nullptr;
// Binds one member in bindAll; stops at the first missing symbol.
#define RUK_BIND_FUNCTION(member, symbol) \
  if (!library.bind(#symbol, table.member)) return false;
