// The Java VMs installed on the machine: the installations registered under
// the Java vendors' registry keys (in the 32-bit and the 64-bit view), and the
// java executables found in the folders of the search path, with symbolic
// links followed to the installation they belong to (so a distribution's
// /usr/bin/java leads to the real JDK home). Nothing is run to find them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "launcher/jvm/jvm.h"
#include "launcher/path_list.h"

namespace launcher {

class PropertiesTable;

using JvmList = std::vector<std::unique_ptr<JVM>>;

// The records of the registered installations, row by row of the vendors'
// keys, first in the 32-bit view (architecture 0), then in the 64-bit view
// (architecture 1). A subkey whose values cannot be read is passed over.
void appendRegisteredJvms(JvmList& list);

// The records of the java executables in `folders`, folder by folder. A
// folder that does not exist, or is not a folder, gives nothing.
void appendPathJvms(JvmList& list, const Path& folders);

// Of records with the same home text and version, keeps the first.
void removeDuplicateJvms(JvmList& list);

// The full list: the registry, then the search path; the search path first
// when `pathFirst` ("ruk.nl.jvm.high" is "0"). Duplicates removed.
JvmList findInstalledJvms(bool pathFirst, const Path& pathFolders);

// The list of this process, built on the first call from the registry and the
// PATH variable, and kept.
JvmList& installedJvms(const PropertiesTable& properties);

}  // namespace launcher
