/*
 * Builds the list of Java VM records from two sources, the registry keys of the vendors and the
 * folders of the search path. Each source appends its records to one JvmList, and
 * removeDuplicateJvms then keeps the first record of each home and version, so the order in which
 * the sources are appended decides which record survives. installedJvms does this once per process
 * and hands out the same list from then on. An installation whose registry values cannot be read
 * costs only its own record.
 */
#include "launcher/jvm/installed_jvms.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "launcher/environment.h"
#include "launcher/jvm/java_executable.h"
#include "launcher/jvm/jvm_trace.h"
#include "launcher/properties_table.h"
#include "launcher/registry_key.h"
#include "launcher/trace.h"
#include "platform/executable_image.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/registry_store.h"
#include "platform/strings.h"

namespace launcher {

namespace {

// One registry key to search. The vendor and kind of its records come from this row, not from
// values in the registry.
struct RegistrySource {
  const wchar_t* key;
  const wchar_t* vendor;
  JvmKind kind;
};

// Records are appended in the order of these rows, so moving a row can change which of two
// duplicates is kept.
constexpr RegistrySource kRegistrySources[] = {
    {L"SOFTWARE\\JavaSoft\\JDK", L"Sun", JvmKind::Jdk},
    {L"SOFTWARE\\JavaSoft\\JRE", L"Sun", JvmKind::Jre},
    {L"SOFTWARE\\JavaSoft\\Java Development Kit", L"Sun", JvmKind::Jdk},
    {L"SOFTWARE\\JavaSoft\\Java Runtime Environment", L"Sun", JvmKind::Jre},
    {L"SOFTWARE\\IBM\\Java2 Runtime Environment", L"IBM", JvmKind::Jre},
    {L"SOFTWARE\\IBM\\Java Development Kit", L"IBM", JvmKind::Jdk},
};

// The access flags open both a vendor key and its subkeys; the architecture is stored in each
// record and names the view in the trace.
struct RegistryPass {
  std::uint32_t access;
  int architecture;
};

// The default view of the 32-bit launcher, then the 64-bit view (the host
// counts as 64-bit Windows).
constexpr RegistryPass kRegistryPasses[] = {{kKeyRead, 0}, {kKeyRead | kKeyWow64_64Key, 1}};

// The program names looked for in each search-path folder, in this order.
constexpr const wchar_t* kPathExecutables[] = {L"java", L"jre", L"javaw", L"jrew", L"jview"};

// The decimal number at the start of `text`, 0 without digits; at most 65535.
std::uint16_t decimalValue(const std::wstring& text) {
  std::uint32_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    // The clamp at each digit keeps the sum within 32 bits: at most 65535 * 10 + 9 = 655359.
    // "70000" reaches 70000 at its last digit and gives 65535.
    value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(c - L'0'), 65535);
  }
  return static_cast<std::uint16_t>(value);
}

// The major number is the one JvmVersion holds, where a key named 1.8 counts as 8 and one named
// 1.1 as 1; so 1.8 gives a J2VM and 1.1 a J1VM.
std::unique_ptr<JVM> makeRecord(JvmVersion version, std::wstring home, std::wstring vendor, JvmKind kind) {
  if (version.major() < 2)
    return std::make_unique<J1VM>(version, std::move(home), std::move(vendor), kind, LaunchSettings{});
  return std::make_unique<J2VM>(version, std::move(home), std::move(vendor), kind, LaunchSettings{});
}

// "HKEY_LOCAL_MACHINE\<key> (<n>-bit view)", for the trace: the view's
// parentheses end the key, which may hold blanks.
std::wstring tracedKey(std::wstring_view key, const RegistryPass& pass) {
  return L"HKEY_LOCAL_MACHINE\\" + std::wstring(key) +
         (pass.architecture == 1 ? L" (64-bit view)" : L" (32-bit view)");
}

// The inner try covers one subkey, so a failure there moves on to the next one; the outer try ends
// the row. A record enters the list only after its values were read, so a failure leaves no
// partial record behind.
void appendRegistryRow(JvmList& list, const RegistrySource& source, const RegistryPass& pass) {
  try {
    const RegistryKey key(source.key, pass.access);
    // Traced after the key is open: for an absent key the constructor throws, and the outer
    // handler traces that instead.
    if (trace::on()) trace::event("source", L"registry key " + tracedKey(source.key, pass));
    for (const std::wstring& name : key.subKeyNames()) {
      try {
        const RegistryKey subKey(key, name, pass.access);
        JvmVersion version = JvmVersion::parse(name);
        // Up to major 8 the minor number is replaced by MicroVersion: 1.8.0_191 with MicroVersion
        // 3 becomes 8.3.191. From 9 on it is set to 0 and MicroVersion is not queried, so a
        // missing one does not drop the installation.
        if (version.major() <= 8)
          version = JvmVersion(version.major(), decimalValue(subKey.queryString(L"MicroVersion")), version.micro());
        else
          version = JvmVersion(version.major(), 0, version.micro());
        std::unique_ptr<JVM> record = makeRecord(version, subKey.queryString(L"JavaHome"), source.vendor, source.kind);
        record->architecture = pass.architecture;
        record->describedFrom = L"the registry key's name";
        traceCandidate(*record);
        list.push_back(std::move(record));
      } catch (const KeyException&) {
        // Values that cannot be read: this installation is passed over.
        if (trace::on())
          trace::event("passed over", L"registry key " +
                                          tracedKey(std::wstring(source.key) + L"\\" + name, pass) +
                                          L": its values cannot be read");
      }
    }
  } catch (const KeyException&) {
    // No such key: the row contributes nothing.
    if (trace::on())
      trace::event("source", L"registry key " + tracedKey(source.key, pass) + L": absent");
  }
}

// `path`, or where it leads when it is a symbolic link.
std::wstring resolvedExecutable(const std::wstring& path) {
  const std::string hostPath = platform::toUtf8(path);
  struct stat status {};
  // lstat looks at the last path component only: a plain file reached through a linked folder
  // keeps the path it was found by.
  if (::lstat(hostPath.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  const std::string resolved = platform::resolvedPath(hostPath);
  return resolved.empty() ? path : platform::toWide(resolved);
}

// Sets the architecture from the executable's own image, since a search-path folder does not tell
// it. A Microsoft VM record takes neither the version found here nor an architecture.
std::unique_ptr<JVM> describedRecord(const FilePath& executable) {
  const JavaExecutable described(executable);
  std::wstring source;
  const JvmVersion version = described.version(&source);
  std::unique_ptr<JVM> record;
  if (described.kind() == JvmKind::MicrosoftVm) {
    record = std::make_unique<MSJVM>(described.home(), LaunchSettings{});
  } else {
    record = makeRecord(version, described.home(), described.vendor(), described.kind());
    record->architecture = platform::is64BitImageFile(executable.hostPath()) ? 1 : 0;
  }
  record->describedFrom = std::move(source);
  traceCandidate(*record);
  return record;
}

}  // namespace

void appendRegisteredJvms(JvmList& list) {
  if (trace::on())
    trace::event(
        "source",
        L"registry file " + trace::quoted(platform::toWide(platform::RegistryStore::filePath())));
  // The view is the outer loop, so all 32-bit rows come before the first 64-bit one, and the
  // 32-bit record stays when both views give the same home and version.
  for (const RegistryPass& pass : kRegistryPasses)
    for (const RegistrySource& source : kRegistrySources) appendRegistryRow(list, source, pass);
}

void appendPathJvms(JvmList& list, const Path& folders) {
  for (const std::wstring& folder : folders) {
    if (trace::on()) trace::event("source", L"PATH folder " + trace::quoted(folder));
    for (const wchar_t* name : kPathExecutables) {
      const FilePath candidate(folder + platform::kDirSeparator + name + platform::kExeSuffix);
      // This also covers folders that do not exist or are plain files: no candidate in them
      // exists.
      if (!candidate.exists()) continue;
      // The link is followed before the executable is described, so that the home is the one of
      // the real installation and not the folder of the link.
      list.push_back(describedRecord(FilePath(resolvedExecutable(candidate.path()))));
    }
  }
}

void removeDuplicateJvms(JvmList& list) {
  // Views into the kept records' homes: moving a record's pointer leaves its
  // text where it is.
  std::set<std::pair<std::wstring_view, JvmVersion>> seen;
  JvmList kept;
  // The key is inserted before the pointer is moved, and a duplicate is not moved at all, so the
  // trace can still read it. A rejected key is not stored, so the set refers to kept records only.
  for (std::unique_ptr<JVM>& record : list)
    if (seen.emplace(record->home, record->version).second)
      kept.push_back(std::move(record));
    else if (trace::on())
      trace::event("passed over", trace::quoted(record->executablePath().path()) + L" " +
                                      record->version.text() +
                                      L": the same home and version were found before");
  // Destroys the duplicates, which the old list still owned.
  list = std::move(kept);
}

JvmList findInstalledJvms(bool pathFirst, const Path& pathFolders) {
  JvmList list;
  if (pathFirst) appendPathJvms(list, pathFolders);
  appendRegisteredJvms(list);
  if (!pathFirst) appendPathJvms(list, pathFolders);
  removeDuplicateJvms(list);
  return list;
}

// Only the properties of the first call count; later calls ignore theirs. The reference is to the
// shared list itself, so a change made through it is seen by later callers.
JvmList& installedJvms(const PropertiesTable& properties) {
  static JvmList list = findInstalledJvms(properties.jvmHigh() == L"0", Environment::instance().path());
  return list;
}

}  // namespace launcher
