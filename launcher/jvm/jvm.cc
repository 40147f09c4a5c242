/*
 * Turns VM records into running processes, and an executable into a record. In each class
 * composeAndStart asks its own executablePath for the program, has a command line composed in that
 * class's style and passes both to createJavaProcess. It takes its settings by value, so what a
 * start adds to them does not reach the record. J2VM first has to pass the secure-folder gate,
 * MSJVM a build check.
 */
#include "launcher/jvm/jvm.h"

#include <cstdlib>

#include "launcher/java_process.h"
#include "launcher/jvm/java_command_line.h"
#include "launcher/jvm/java_executable.h"
#include "launcher/jvm/jvm_validation.h"
#include "launcher/jvm/valid_vm_entry.h"
#include "launcher/launcher_errors.h"
#include "launcher/message_table.h"
#include "launcher/version_resource.h"
#include "platform/executable_image.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace launcher {

namespace {

// `relative` brings its own slashes: home /opt/jdk with "/bin/" and "java" gives
// /opt/jdk/bin/java, then the platform's suffix.
FilePath inHome(const std::wstring& home, std::wstring_view relative, std::wstring_view program) {
  return FilePath(home + std::wstring(relative) + std::wstring(program) + platform::kExeSuffix);
}

}  // namespace

JVM::JVM(JvmVersion version, std::wstring home, std::wstring vendor, JvmKind kind, LaunchSettings settings)
    : version(version), home(std::move(home)), vendor(std::move(vendor)), kind(kind), settings(std::move(settings)) {}

std::wstring JVM::entryRefusal(std::wstring_view entry) const {
  return validVmEntryRefusal(version, kind, entry, [this](const std::wstring& validator) {
    return validatorAccepts(*this, validator);
  });
}

platform::Process J2VM::composeAndStart(LaunchSettings settings, bool wait) {
  const FilePath executable = executablePath();
  // A refusal here is not an error: the caller gets an invalid Process and no command line is
  // composed.
  if (!passesSecureFolderGate(executable, settings)) return {};
  return createJavaProcess(settings, composeJ2vmCommandLine(executable.path(), version, settings), wait);
}

FilePath J2VM::executablePath() const {
  if (!isWindowsSystemFolder(home)) {
    FilePath inBin = inHome(home, L"/bin/", L"java");
    if (inBin.exists()) return inBin;
  }
  // Returned without a test that it exists, so a home with no java in either place still yields a
  // path.
  return inHome(home, L"/", L"java");
}

platform::Process J1VM::composeAndStart(LaunchSettings settings, bool wait) {
  // Must come before the command line is composed, which reads the class path from these settings.
  settings.classPath.push_back(FilePath(home + L"/lib/classes.zip").path());
  return createJavaProcess(settings, composeJ1vmCommandLine(executablePath().path(), settings), wait);
}

FilePath J1VM::executablePath() const {
  FilePath jre = inHome(home, L"/bin/", L"jre");
  return jre.exists() ? jre : inHome(home, L"/bin/", L"java");
}

MSJVM::MSJVM(std::wstring home, LaunchSettings settings)
    : J1VM(JvmVersion(1, 4, 0), std::move(home), L"Microsoft", JvmKind::MicrosoftVm, std::move(settings)) {}

platform::Process MSJVM::composeAndStart(LaunchSettings settings, bool wait) {
  const FilePath executable = executablePath();
  std::array<std::uint16_t, 4> product{};
  // The build is the third part of the product version: 5.0.3810.0 gives 3810. Without a readable
  // version it is 0, which fails any minimum above 0.
  const int build = productVersion(executable, product) ? product[2] : 0;
  if (build < settings.minimumMicrosoftVmVersion)
    throw TerminalError(MessageTable::instance().get(kMessageNoValidJvm));
  // The Microsoft VM also reads its class path from the environment.
  ::setenv("CLASSPATH", platform::toUtf8(classPathText(settings.classPath)).c_str(), 1);
  // The variable was set in the launcher's own environment, so it had to be in place before this
  // start and it stays set afterwards.
  return createJavaProcess(settings, composeMsjvmCommandLine(executable.path(), settings), wait);
}

FilePath MSJVM::executablePath() const { return inHome(home, L"/", L"jview"); }

std::unique_ptr<JVM> jvmForExecutable(const FilePath& executable, const LaunchSettings& settings) {
  const JavaExecutable described(executable);
  std::wstring source;
  // Also fills `source`, so this call has to precede the move into describedFrom below.
  JvmVersion version = described.version(&source);
  std::wstring home = described.home();
  const JvmKind kind = described.kind();
  std::wstring vendor = described.vendor();
  auto record = std::make_unique<J2VM>(version, std::move(home), std::move(vendor), kind, settings);
  // What the executable's header says, as the searches read it.
  record->architecture = platform::is64BitImageFile(executable.hostPath()) ? 1 : 0;
  record->describedFrom = std::move(source);
  return record;
}

}  // namespace launcher
