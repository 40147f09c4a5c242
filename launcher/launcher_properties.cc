// The launcher's own keys of the launcher properties file, with their
// defaults and conversions.
#include "launcher/environment.h"
#include "launcher/launcher_errors.h"
#include "launcher/properties_table.h"
#include "launcher/property_values.h"

namespace launcher {

std::wstring PropertiesTable::currentVm() const {
  return get(L"ruk.nl.current.vm");
}
std::wstring PropertiesTable::validVmList() const {
  return get(L"ruk.nl.valid.vm.list");
}
std::wstring PropertiesTable::jvmHigh() const {
  return get(L"ruk.nl.jvm.high");
}
std::wstring PropertiesTable::secureFolderCheck() const {
  return get(L"ruk.nl.designer.jvm.securefolder.check");
}
std::wstring PropertiesTable::mainClass() const {
  return get(L"ruk.nl.java.launcher.main.class");
}
std::wstring PropertiesTable::userDir() const {
  return get(L"ruk.user.dir");
}
std::wstring PropertiesTable::applicationName() const {
  return get(L"ruk.application.name", L"Quickmast");
}
// A missing key reads as false, so the option stays off unless the properties file turns it on.
bool PropertiesTable::verifyMode() const {
  return flagValue(get(L"ruk.nl.java.option.verify.mode"));
}
std::wstring PropertiesTable::verbose() const {
  return get(L"ruk.nl.java.option.verbose");
}
std::wstring PropertiesTable::garbageCollectionExtent() const {
  return get(L"ruk.nl.java.option.garbage.collection.extent");
}
bool PropertiesTable::garbageCollectionBackgroundThread() const {
  return flagValue(get(L"ruk.nl.java.option.garbage.collection.background.thread"));
}
bool PropertiesTable::debugging() const {
  return flagValue(get(L"ruk.nl.java.option.debugging"));
}
bool PropertiesTable::compiler() const {
  return flagValue(get(L"ruk.nl.java.option.compiler"));
}
bool PropertiesTable::classDataSharing() const {
  return flagValue(get(L"ruk.nl.java.class.data.sharing"));
}
std::wstring PropertiesTable::additionalOptions() const {
  return get(L"ruk.nl.java.option.additional");
}
// The fallback 0 means that no heap option is written, which leaves the choice to the VM.
std::int64_t PropertiesTable::initialHeapSize() const {
  return sizeOf(L"ruk.nl.java.option.java.heap.size.initial", 0);
}
std::int64_t PropertiesTable::maximumHeapSize() const {
  return sizeOf(L"ruk.nl.java.option.java.heap.size.max", 0);
}
bool PropertiesTable::consolePause() const {
  return pauseFlagValue(get(L"ruk.win32.console.pause"));
}
std::int32_t PropertiesTable::microsoftVmMinVersion() const {
  return integerValue(get(L"ruk.nl.win32.microsoftvm.min.version"));
}
// Read with the same conversion as the heap sizes, so a value too large to represent throws
// TerminalError here too. A missing key gives 1, not 0.
std::int64_t PropertiesTable::launcherPlatform() const {
  return sizeOf(L"ruk.nl.win32.java.launcher.platform", 1);
}
std::wstring PropertiesTable::installerUiDefault() const {
  return get(L"ruk.installer.windows.ui.default");
}

// Puts the CLASSPATH variable where the placeholder stands: "a.jar;$ENV_CLASSPATH$" with CLASSPATH
// "/x/b.jar" gives "a.jar;/x/b.jar". The result is still one unsplit text with relative entries
// left as they are; fillLaunchSettings splits it and makes the entries full paths.
std::wstring PropertiesTable::classPath(const Environment& environment) const {
  static constexpr std::wstring_view kPlaceholder = L"$ENV_CLASSPATH$";
  std::wstring classPath = get(L"ruk.class.path");
  const std::size_t at = classPath.find(kPlaceholder);
  // Without the placeholder the environment is not consulted at all. The search runs once, so one
  // occurrence is replaced and the inserted text is not searched again.
  if (at != std::wstring::npos)
    classPath.replace(at, kPlaceholder.size(), environment.get(L"CLASSPATH"));
  return classPath;
}

// Looks into the table directly instead of calling get(), so that the fallback applies only when
// the key is absent; a key that is present goes through sizeValue, whatever its text.
std::int64_t PropertiesTable::sizeOf(std::wstring_view key, std::int64_t fallback) const {
  const auto found = table_.find(key);
  if (found == table_.end()) return fallback;
  const std::optional<std::int64_t> size = sizeValue(found->second);
  // The message quotes the value as written together with its key, so the user can find the entry
  // in the properties file.
  if (!size)
    throw TerminalError(L"the size " + found->second + L" of " + std::wstring(key) +
                        L" is too large");
  return *size;
}

}  // namespace launcher
