#include "launcher/launcher_files.h"

#include "launcher/launcher_errors.h"
#include "launcher/path_list.h"
#include "platform/host.h"

namespace launcher {

namespace {

// A folder of the program's name (one beside it on the search path, or an
// empty program path that names the search folder itself) is not the program.
bool isFile(const FilePath& path) { return path.exists() && !path.isDirectory(); }

}  // namespace

FilePath locateExecutable(std::wstring_view programPath, const Path& searchPath) {
  FilePath program(programPath);
  if (!program.hasExtension()) program.setPath(program.path() + platform::kExeSuffix);
  if (isFile(program)) return program;

  for (const std::wstring& folder : searchPath) {
    FilePath candidate(folder + platform::kDirSeparator + program.path());
    if (isFile(candidate)) return candidate;
  }
  throw TerminalError(L"unable to locate executable");
}

std::optional<FilePath> locatePropertiesFile(const FilePath& executable,
                                             std::wstring_view currentDirectory) {
  const std::wstring& path = executable.path();
  if (executable.extension() == L"exe") {
    FilePath beside(path.substr(0, path.rfind(L'.')) + L".ruk");
    if (beside.exists()) return beside;
  }

  FilePath appended(path + L".ruk");
  if (appended.exists()) return appended;

  const std::wstring name = executable.name();
  FilePath inCurrent(std::wstring(currentDirectory) + platform::kDirSeparator +
                     name.substr(0, name.rfind(L'.')) + L".ruk");
  if (inCurrent.exists()) return inCurrent;
  return std::nullopt;
}

}  // namespace launcher
