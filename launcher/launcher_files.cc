#include "launcher/launcher_files.h"

#include "launcher/launcher_errors.h"
#include "launcher/path_list.h"
#include "launcher/trace.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace launcher {

namespace {

// `name` in `folder`, without a doubled separator when the folder is the root.
FilePath inFolder(std::wstring_view folder, std::wstring_view name) {
  std::wstring path(folder);
  if (!path.ends_with(platform::kDirSeparator)) path += platform::kDirSeparator;
  return FilePath(path + std::wstring(name));
}

// Writes the "executable" or "properties file" event: `found` and how.
void traceFound(std::string_view what, const FilePath& found, std::wstring_view how) {
  if (trace::on())
    trace::event(what, trace::quoted(found.path()) + L" (" + std::wstring(how) + L")");
}

// The properties file beside `executable`: with an "exe" extension replaced
// by "ruk", else the whole path followed by ".ruk".
std::optional<FilePath> propertiesFileBeside(const FilePath& executable) {
  const std::wstring& path = executable.path();
  if (executable.extension() == L"exe") {
    FilePath beside(path.substr(0, path.rfind(L'.')) + L".ruk");
    if (beside.exists()) return beside;
  }
  FilePath appended(path + L".ruk");
  if (appended.exists()) return appended;
  return std::nullopt;
}

}  // namespace

FilePath locateExecutable(std::wstring_view programPath, const Path& searchPath) {
  FilePath program(programPath);
  if (!program.hasExtension()) program.setPath(program.path() + platform::kExeSuffix);
  // A bare name was found by the shell on the search path, which never looks
  // in the current folder: a file of that name here is not this program.
  const bool bareName = program.path().find(platform::kDirSeparator) == std::wstring::npos;
  if (!bareName && program.isFile()) {
    traceFound("executable", program, L"the program path");
    return program;
  }

  // A folder of the program's name (one beside it on the search path, or an
  // empty program path that names the search folder itself) is not the program.
  for (const std::wstring& folder : searchPath) {
    FilePath candidate = inFolder(folder, program.path());
    if (candidate.isFile()) {
      traceFound("executable", candidate,
                 L"found in the search-path folder " + trace::quoted(folder));
      return candidate;
    }
  }
  if (trace::on()) trace::event("executable", L"not found for " + trace::quoted(programPath));
  throw TerminalError(L"unable to locate executable");
}

std::optional<FilePath> locatePropertiesFile(const FilePath& executable,
                                             std::wstring_view currentDirectory) {
  if (std::optional<FilePath> beside = propertiesFileBeside(executable)) {
    traceFound("properties file", *beside, L"beside the program");
    return beside;
  }

  // Started through a symbolic link (one on the search path, say): the
  // properties file lies beside the program the link leads to.
  const std::wstring real = platform::toWide(platform::resolvedPath(executable.hostPath()));
  if (!real.empty() && real != executable.path())
    if (std::optional<FilePath> beside = propertiesFileBeside(FilePath(real))) {
      traceFound("properties file", *beside, L"beside the resolved link " + trace::quoted(real));
      return beside;
    }

  const std::wstring name = executable.name();
  FilePath inCurrent = inFolder(currentDirectory, name.substr(0, name.rfind(L'.')) + L".ruk");
  if (inCurrent.exists()) {
    traceFound("properties file", inCurrent, L"in the current folder");
    return inCurrent;
  }
  if (trace::on())
    trace::event("properties file", L"none beside " + trace::quoted(executable.path()) +
                                        L" or in " + trace::quoted(currentDirectory));
  return std::nullopt;
}

}  // namespace launcher
