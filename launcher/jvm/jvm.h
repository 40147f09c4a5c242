// The VM records: every Java VM the launcher knows of, whatever found it, is a
// JVM of one of three classes that differ in where their executable lies and in
// the command line they compose. J2VM serves every VM from Java 2 on and every
// VM given as a single path; J1VM the old Java 1 VMs; MSJVM the Microsoft VM.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "launcher/file_path.h"
#include "launcher/jvm/jvm_kind.h"
#include "launcher/jvm/jvm_version.h"
#include "launcher/launch_settings.h"
#include "platform/process.h"

namespace launcher {

class JVM {
 public:
  JVM(JvmVersion version, std::wstring home, std::wstring vendor, JvmKind kind, LaunchSettings settings);
  virtual ~JVM() = default;
  JVM(const JVM&) = delete;
  JVM& operator=(const JVM&) = delete;

  // Composes this class's command line from `settings` and starts it,
  // waiting for its end when `wait` is set. An invalid Process when the VM
  // declined to start. Throws TerminalError when the system refuses the start.
  virtual platform::Process composeAndStart(LaunchSettings settings, bool wait) = 0;

  // Starts the VM without waiting for it.
  platform::Process launch(const LaunchSettings& settings) { return composeAndStart(settings, false); }

  // The Java executable this record runs.
  virtual FilePath executablePath() const = 0;

  // Whether the record satisfies one entry of the valid-VM list, tested with
  // the record's own settings copy (a validator program may run).
  bool matchesEntry(std::wstring_view entry) const { return entryRefusal(entry).empty(); }
  // Why the record does not satisfy the entry (validVmEntryRefusal); empty
  // when it does.
  std::wstring entryRefusal(std::wstring_view entry) const;

  JvmVersion version;
  std::wstring home;
  // "Sun", "IBM" or "Microsoft".
  std::wstring vendor;
  JvmKind kind;
  // 1 for a 64-bit VM (as its executable's header or the registry view it
  // was found in tells); otherwise 0.
  int architecture = 0;
  // Where the version and vendor came from (a release file, a version
  // resource, a registry key), for the trace.
  std::wstring describedFrom;
  LaunchSettings settings;
};

class J2VM : public JVM {
 public:
  using JVM::JVM;
  platform::Process composeAndStart(LaunchSettings settings, bool wait) override;
  // home/bin/java; home/java for a Windows system folder home, or when the
  // first choice does not exist.
  FilePath executablePath() const override;
};

class J1VM : public JVM {
 public:
  using JVM::JVM;
  platform::Process composeAndStart(LaunchSettings settings, bool wait) override;
  // home/bin/jre when it exists, else home/bin/java.
  FilePath executablePath() const override;
};

class MSJVM : public J1VM {
 public:
  // Vendor "Microsoft", kind MicrosoftVm, version 1.4.0.
  MSJVM(std::wstring home, LaunchSettings settings);
  // Throws TerminalError with message 101 when the VM's build is below the
  // settings' minimum Microsoft VM version. Sets CLASSPATH for the child.
  platform::Process composeAndStart(LaunchSettings settings, bool wait) override;
  // home/jview.
  FilePath executablePath() const override;
};

// The record for a VM given as the path of its executable: always a J2VM,
// described from the executable (version, home, kind, vendor) without running
// it, with a copy of `settings`; its architecture read from the executable's
// header.
std::unique_ptr<JVM> jvmForExecutable(const FilePath& executable, const LaunchSettings& settings);

}  // namespace launcher
