// What the path of a Java executable says about its VM: the home folder, the
// kind (development kit, runtime, Microsoft VM), the vendor and the version.
// Everything comes from file names, the files beside the executable and its
// version information; the executable is never run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "launcher/file_path.h"
#include "launcher/jvm/jvm_kind.h"
#include "launcher/jvm/jvm_version.h"

namespace launcher {

// Whether a lower-case executable name is that of the old runtime launcher
// (jre or jrew).
bool isJreExecutableName(const std::wstring& name);

// Whether a folder is a Windows system folder (System32 or SysWOW64, any
// case), where a runtime installer may have copied a java executable.
bool isWindowsSystemFolder(const std::wstring& folder);

class JavaExecutable {
 public:
  explicit JavaExecutable(FilePath executable);

  const FilePath& path() const { return executable_; }

  // The folder above the executable's folder when that folder's name holds
  // "bin", else the executable's folder.
  std::wstring home() const;
  // jview and wjview: the Microsoft VM; jre and jrew: a runtime; otherwise a
  // development kit when javac stands beside the executable, else a runtime.
  JvmKind kind() const;
  // "Microsoft" for jview and wjview; "IBM" when the company name holds "ibm"
  // in any case; otherwise "Sun". The company name is read once.
  std::wstring vendor() const;
  // From the product version when there is one; for the Microsoft VM 1.4.0;
  // for a Windows system folder the registered runtime's version; else from
  // the files and folders that each generation of VM ships beside its
  // executable; else 0.0.0. `source`, when given, is set to where the
  // version came from.
  JvmVersion version(std::wstring* source = nullptr) const;

 private:
  using ProductVersion = std::optional<std::array<std::uint16_t, 4>>;

  // The executable's product version, read once.
  const ProductVersion& productVersion() const;

  FilePath executable_;
  std::wstring name_;  // lower case
  mutable std::optional<std::wstring> vendor_;
  mutable std::optional<ProductVersion> productVersion_;
  mutable std::wstring productVersionSource_;
};

}  // namespace launcher
