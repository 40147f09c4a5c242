// The options of one Java launch, gathered from the launcher properties: main
// class, heap and verbosity options, additional options, class path, working
// directory, and the arguments that end every Java command line. A plain value:
// each VM record keeps its own copy, and each start receives another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/file_path.h"
#include "launcher/path_list.h"

namespace launcher {

class Environment;
class PropertiesTable;

struct LaunchSettings {
  std::wstring mainClass;
  std::wstring garbageCollectionExtent;
  std::wstring additionalOptions;
  // Empty, "gc" or "class".
  std::wstring verbosityDetail;
  std::wstring secureFolderCheck;
  FilePath workingDirectory{L"."};
  // Full paths.
  Path classPath;
  std::vector<std::wstring> applicationArguments;
  // The full path of the launcher properties file, then (added when the VM
  // is about to start) the path of the launch properties file.
  std::vector<std::wstring> launcherArguments;
  std::int32_t minimumMicrosoftVmVersion = 0;
  // Bytes; 0 or less writes no option.
  std::int64_t initialHeap = 0;
  std::int64_t maximumHeap = 0;
  bool verify = false;
  bool verbose = false;
  bool debugging = false;
  bool backgroundGarbageCollection = false;
  bool compiler = false;
  // Keep the application's class data in an archive between runs, where the
  // VM can (ClassDataArchive decides and writes classDataOptions).
  bool classDataSharing = false;
  // Options written right after the launcher's own ones: those that make or
  // use the class data archive. Empty unless ClassDataArchive filled them.
  std::vector<std::wstring> classDataOptions;
  // Started by a service: the Java program leads a process group of its own,
  // so that a stop reaches the programs it starts as well, and it is asked to
  // end (SIGTERM) when the launcher ends without stopping it (killed).
  bool service = false;

  // The text that ends every Java command line: each launcher argument in
  // double quotes with its backslashes turned into "/", followed by a blank;
  // then the application arguments separated by blanks, each with its
  // backslashes doubled and in double quotes when it holds a blank or a tab,
  // or is empty. A double quote inside an argument is written as \" so that
  // the argument reaches the Java program whole and cannot add arguments.
  std::wstring argumentsText() const;
};

// What the settings are filled from.
struct LaunchSettingsSources {
  const PropertiesTable& properties;
  const Environment& environment;
  // The full path of the launcher properties file; relative class path
  // entries and a relative "ruk.user.dir" are taken from its folder.
  FilePath propertiesFile;
  // The current directory when the launcher started: the Java process's
  // working directory when "ruk.user.dir" is empty.
  std::wstring startDirectory;
  // The launcher's own arguments; the first is the program path.
  std::vector<std::wstring> commandLineArguments;
};

// Fills `settings` from the launcher properties. Writes the invalid-verbosity
// warning to standard error when "ruk.nl.java.option.verbose" holds an unknown
// word. Throws TerminalError for a heap size too large to represent.
void fillLaunchSettings(LaunchSettings& settings, const LaunchSettingsSources& sources);

}  // namespace launcher
