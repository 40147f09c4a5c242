// Feeds arbitrary file names, as a folder of class data archives may hold
// them, to the readers of archive and temporary file names. A name they
// accept must be exactly the name they would write for what they read, so
// that the launcher never takes, or removes, a file it did not name itself;
// and an application name made from a launcher properties file's name is
// always a plain, non-empty file name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "launcher/jvm/class_data_sharing.h"
#include "platform/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring name =
      platform::toWide(std::string_view(reinterpret_cast<const char*>(data), size));
  if (const std::optional<launcher::ArchiveName> archive = launcher::ArchiveName::parse(name)) {
    if (archive->fileName() != name || archive->application.empty()) __builtin_trap();
    if (launcher::archivePartPid(name, name)) __builtin_trap();
  }
  const std::wstring archiveFile = L"app-0123456789abcdef-01234567-89abcdef.jsa";
  if (const std::optional<long> pid = launcher::archivePartPid(archiveFile, name))
    if (*pid <= 0 || launcher::archivePartName(archiveFile, *pid) != name) __builtin_trap();
  const std::wstring application = launcher::archiveApplicationName(name);
  if (application.empty() || application.find_first_of(L"/:\"\\ ") != std::wstring::npos)
    __builtin_trap();
  launcher::classDataOptionsRefusal(name);
  return 0;
}
