// Feeds one input to every parser of the development manager: as a properties
// file, as command lines, as a log record with parameters, and as a file URL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/strings.h"
#include "service/manager/command.h"
#include "service/manager/file_url.h"
#include "service/manager/log_text.h"
#include "service/manager/property_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const ksvmanager::PropertyStore store = ksvmanager::PropertyStore::parse(text);
    try {
      store.configInt(L"a");
    } catch (const ksvmanager::PropertyError&) {
    }
  } catch (const ksvmanager::PropertyFileError&) {
  }

  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    try {
      ksvmanager::parseCommand(rest.substr(0, end));
    } catch (const ksvmanager::CommandError&) {
    }
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }

  // A record's message is the input; its parameters are the input's halves.
  const std::wstring wide = platform::toWide(text);
  const std::vector<std::wstring> params = {wide.substr(0, wide.size() / 2), wide.substr(wide.size() / 2)};
  platform::toUtf8(ksvmanager::formatRecord(7, wide, params));
  ksvmanager::filePathOfUrl(text);
  return 0;
}
