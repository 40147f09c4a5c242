// The minizip (unzip layer of zlib) functions the VM pack unpacking and the
// reading of jar manifests use, loaded on first use; crc32 comes from the
// zlib minizip itself loads.
#pragma once

#include <minizip/unzip.h>

#include <string>

#include "launcher/provision/runtime_library.h"

namespace launcher {

#define RUK_MINIZIP_FUNCTIONS(X)                   \
  X(open, unzOpen64)                               \
  X(openWith, unzOpen2_64)                         \
  X(close, unzClose)                               \
  X(getGlobalInfo, unzGetGlobalInfo64)             \
  X(goToFirstFile, unzGoToFirstFile)               \
  X(goToNextFile, unzGoToNextFile)                 \
  X(getCurrentFileInfo, unzGetCurrentFileInfo64)   \
  X(getFilePos, unzGetFilePos64)                   \
  X(goToFilePos, unzGoToFilePos64)                 \
  X(locateFile, unzLocateFile)                     \
  X(openCurrentFile, unzOpenCurrentFile)           \
  X(readCurrentFile, unzReadCurrentFile)           \
  X(closeCurrentFile, unzCloseCurrentFile)         \
  X(crc32, crc32)

struct MinizipLibrary {
  RUK_MINIZIP_FUNCTIONS(RUK_DECLARE_FUNCTION)

  static bool bindAll(platform::SharedLibrary& library, MinizipLibrary& table);
  // libminizip.so.1, loaded once; nothing (and *error) when it cannot be.
  static const MinizipLibrary* load(std::string* error = nullptr);
};

}  // namespace launcher
