// The application's class data archive on disk: where it lives, whether this
// start uses it or has the VM make it, and, once the program has ended,
// moving a whole new archive into place.
//
// The archives of an application live in the folder "class-data" beside its
// launcher properties file when the launcher can write there, else in
// $XDG_CACHE_HOME/quickmast/class-data (~/.cache/quickmast/class-data). Each
// is named for the application, the VM and the class path (ArchiveName), so
// two VMs or two class paths never share one, and a VM or jar file that
// changed leads to a new one. The VM writes a new archive to a file of this
// launcher's own, which is renamed into place only when whole: a start never
// maps a half-written archive, and two starts at once each write their own.
//
//   ClassDataArchive archive = ClassDataArchive::prepare(jvm, settings, propertiesFile);
//   settings.classDataOptions = archive.options();
//   ... start the program, wait for its end ...
//   archive.finish();
#pragma once

#include <string>
#include <vector>

#include "launcher/file_path.h"
#include "launcher/jvm/class_data_sharing.h"

namespace launcher {

class Environment;
class JVM;
struct LaunchSettings;

class ClassDataArchive {
 public:
  // No archive: no options.
  ClassDataArchive() = default;

  // Decides what this start of `jvm` with `settings` does with the archive
  // and traces why. Nothing when the settings do not ask for class data
  // sharing, or when the VM, the options, the class path or the folders rule
  // it out. Never fails: at worst the program starts as it would without.
  static ClassDataArchive prepare(const JVM& jvm, const LaunchSettings& settings,
                                  const FilePath& propertiesFile, const Environment& environment);

  // The options for the VM's command line; empty when there is no archive.
  const std::vector<std::wstring>& options() const { return options_; }

  // Once the Java program has ended: when this start had the VM make the
  // archive, moves it into place if the VM wrote it whole, else removes what
  // the VM left.
  void finish();

 private:
  std::vector<std::wstring> options_;
  // The file the VM writes to, and where it goes once whole; empty unless
  // this start makes the archive.
  std::wstring partPath_;
  std::wstring archivePath_;
};

}  // namespace launcher
