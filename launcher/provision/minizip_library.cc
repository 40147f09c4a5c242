#include "launcher/provision/minizip_library.h"

namespace launcher {

bool MinizipLibrary::bindAll(platform::SharedLibrary& library, MinizipLibrary& table) {
  RUK_MINIZIP_FUNCTIONS(RUK_BIND_FUNCTION)
  return true;
}

const MinizipLibrary* MinizipLibrary::load(std::string* error) {
  return loadFunctionTable<MinizipLibrary>("libminizip.so.1", error);
}

}  // namespace launcher
