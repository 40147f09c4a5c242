#include "launcher/launch_settings.h"

#include "launcher/console.h"
#include "launcher/environment.h"
#include "launcher/properties_table.h"
#include "platform/file_system.h"

namespace launcher {

namespace {

// Appends `text` with each double quote written as \", which the Windows
// command-line rules read back as a literal quote, inside quotes or not.
void appendEscapingQuotes(std::wstring& out, std::wstring_view text) {
  for (wchar_t c : text) {
    if (c == L'"') out += L'\\';
    out += c;
  }
}

std::wstring launcherArgumentText(std::wstring_view argument) {
  std::wstring slashes(argument);
  for (wchar_t& c : slashes)
    if (c == L'\\') c = L'/';
  std::wstring out = L"\"";
  appendEscapingQuotes(out, slashes);
  out += L"\" ";
  return out;
}

std::wstring applicationArgumentText(std::wstring_view argument) {
  // Doubling every backslash keeps a backslash run before a quote (an escaped
  // inner one, or the closing one) an even run, so the quote stays what it is.
  std::wstring doubled;
  for (wchar_t c : argument) {
    if (c == L'\\') doubled += L'\\';
    doubled += c;
  }
  const bool enclose = argument.empty() || argument.find_first_of(L" \t") != std::wstring_view::npos;
  std::wstring out = enclose ? L"\"" : L"";
  appendEscapingQuotes(out, doubled);
  if (enclose) out += L'"';
  return out;
}

}  // namespace

std::wstring LaunchSettings::argumentsText() const {
  std::wstring text;
  for (const std::wstring& argument : launcherArguments) text += launcherArgumentText(argument);
  for (size_t i = 0; i < applicationArguments.size(); ++i) {
    if (i > 0) text += L' ';
    text += applicationArgumentText(applicationArguments[i]);
  }
  return text;
}

void fillLaunchSettings(LaunchSettings& settings, const LaunchSettingsSources& sources) {
  const PropertiesTable& properties = sources.properties;
  const std::wstring folder = sources.propertiesFile.parent(L".");
  // A relative name is taken from the properties file's folder; either way
  // the result is a full path without "." and ".." steps.
  auto underFolder = [&](const std::wstring& name) { return platform::fullPathName(FilePath(name).path(), folder); };

  const std::wstring userDir = properties.userDir();
  settings.workingDirectory = FilePath(userDir.empty() ? sources.startDirectory : underFolder(userDir));

  settings.mainClass = properties.mainClass();
  settings.additionalOptions = properties.additionalOptions();
  settings.initialHeap = properties.initialHeapSize();
  settings.maximumHeap = properties.maximumHeapSize();
  settings.garbageCollectionExtent = properties.garbageCollectionExtent();
  settings.verify = properties.verifyMode();
  settings.backgroundGarbageCollection = properties.garbageCollectionBackgroundThread();
  settings.debugging = properties.debugging();
  settings.compiler = properties.compiler();
  settings.classDataSharing = properties.classDataSharing();
  settings.minimumMicrosoftVmVersion = properties.microsoftVmMinVersion();
  settings.secureFolderCheck = properties.secureFolderCheck();

  settings.launcherArguments.push_back(sources.propertiesFile.path());

  const Verbosity verbosity = selectVerbosity(properties.verbose());
  settings.verbose = verbosity.verbose;
  settings.verbosityDetail = verbosity.detail;

  // A service writes no -Xrs: on this host that option would keep the VM from
  // running its shutdown hooks when the service asks it to stop (SIGTERM).
  // The logoff signal that it guards against elsewhere is SIGHUP here, which
  // the service ignores and its Java process goes on ignoring.

  for (const std::wstring& entry : Path(properties.classPath(sources.environment)))
    settings.classPath.push_back(underFolder(entry));

  if (!sources.commandLineArguments.empty())
    settings.applicationArguments.assign(sources.commandLineArguments.begin() + 1,
                                         sources.commandLineArguments.end());
}

}  // namespace launcher
