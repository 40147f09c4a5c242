/*
 * Searches for VMs that fit an installer's specification files and picks one of them. For each
 * file, its hints are turned into candidate folders, the executable in each folder is checked and
 * verified, and the survivors are added to a 32-bit or a 64-bit list. The choice is made only
 * after every file has been searched, by a selector that says which list to prefer or require.
 * Within a list the first entry wins, so the order of files and hints is the order of preference.
 */
#include "launcher/jvm/spec_search.h"

#include <algorithm>

#include "launcher/jvm/control_trim.h"
#include "launcher/jvm/fixed_drives.h"
#include "launcher/jvm/jvm_trace.h"
#include "launcher/jvm/verify_run.h"
#include "launcher/registry_key.h"
#include "launcher/trace.h"
#include "platform/executable_image.h"
#include "platform/strings.h"
#include "platform/text_file.h"

namespace launcher {

namespace {

// The longest registry value a hint may name: 255 characters with the
// terminator.
constexpr std::size_t kHintValueLimit = 254;

std::size_t lastSeparator(std::wstring_view text) { return text.find_last_of(L"\\/"); }

// One specification file's search: its hints, its executable and the folder
// that holds it (and Verify.jar).
class HintSearch {
 public:
  HintSearch(const JvmSpec& spec, std::wstring specFolder, const LaunchSettings& settings)
      : spec_(spec), specFolder_(std::move(specFolder)), settings_(settings) {}

  // Registry hints go before folder hints, so a VM found through the registry comes ahead of one
  // found by path in the same file. The list pointers must be set before any hint is tried.
  void run(std::vector<std::unique_ptr<JVM>>& accepted32, std::vector<std::unique_ptr<JVM>>& accepted64) {
    accepted32_ = &accepted32;
    accepted64_ = &accepted64;
    for (const std::wstring& hint : expandPlatformHints(spec_.platformHints())) tryPlatformHint(hint);
    for (const std::wstring& hint : spec_.pathHints()) tryPathHint(hint);
  }

 private:
  void tryPlatformHint(const std::wstring& hint) {
    const std::wstring_view root = registryRootOf(hint);
    if (root.empty()) return;
    // Skips the leading backslash and the root. \HKEY_LOCAL_MACHINE\SOFTWARE\X\JavaHome leaves
    // SOFTWARE\X\JavaHome, which splits at its last backslash into the key SOFTWARE\X and the
    // value JavaHome.
    std::wstring_view rest = std::wstring_view(hint).substr(1 + root.size());
    if (!rest.empty() && rest.front() == L'\\') rest.remove_prefix(1);
    const std::size_t last = rest.rfind(L'\\');
    const std::wstring keyPath(trimControls(last == std::wstring_view::npos ? std::wstring_view() : rest.substr(0, last)));
    const std::wstring valueName(trimControls(last == std::wstring_view::npos ? rest : rest.substr(last + 1)));
    // The 64-bit view of the registry is tried first. The 32-bit view is used only when the key
    // cannot be opened in the first; once a key opens, the search ends there, even if its value is
    // unreadable or too long.
    for (std::uint32_t access : {kKeyRead | kKeyWow64_64Key, kKeyRead | kKeyWow64_32Key}) {
      std::optional<RegistryKey> key;
      try {
        key.emplace(root, keyPath, access);
      } catch (const KeyException&) {
        continue;
      }
      try {
        const std::wstring folder = key->queryString(valueName);
        if (folder.size() <= kHintValueLimit) tryCandidate(folder);
      } catch (const KeyException&) {
        // A value that cannot be read gives no candidate.
      }
      return;
    }
  }

  void tryPathHint(const std::wstring& hint) {
    // A hint with at least one level is taken relative to the installer's location, which is read
    // from sea_loc in the folder above the working directory: for /tmp/a/b that is /tmp/a/sea_loc.
    // Without that file the hint gives no candidate.
    if (pathHintLevels(hint) >= 1) {
      const std::wstring workingDirectory = settings_.workingDirectory.path();
      const std::size_t cut = lastSeparator(workingDirectory);
      const std::wstring locationFile =
          (cut == std::wstring::npos ? std::wstring(L".") : workingDirectory.substr(0, cut)) + L"/sea_loc";
      std::unique_ptr<platform::TextInput> input = platform::TextInput::open(FilePath(locationFile).hostPath());
      if (!input) return;
      std::string bytes;
      for (int c = input->get(); c >= 0; c = input->get()) bytes += static_cast<char>(c);
      tryCandidate(installerRelativeFolder(platform::toWide(bytes), hint));
      return;
    }
    // A hint without levels is tried on every fixed drive, adding a slash only where the drive
    // lacks one.
    for (const std::wstring& drive : fixedDrives()) tryCandidate(drive + (drive.ends_with(L'/') ? L"" : L"/") + hint);
  }

  void tryCandidate(const std::wstring& folder) {
    const FilePath executable(folder + L"/" + spec_.executable());
    // Checked before verification, so that verifyCandidate() is given only existing files.
    if (!executable.exists() || executable.isDirectory()) {
      if (trace::on())
        trace::event("passed over", trace::quoted(executable.path()) + L": not an existing file");
      return;
    }
    if (!verifyCandidate(specFolder_, executable.path(), spec_.properties())) return;
    std::unique_ptr<JVM> record = jvmForExecutable(executable, settings_);
    // The architecture comes from the executable file itself, and it must be set before the trace
    // line and the choice of list, which both read it.
    record->architecture = platform::is64BitImageFile(executable.hostPath()) ? 1 : 0;
    traceCandidate(*record);
    (record->architecture == 1 ? *accepted64_ : *accepted32_).push_back(std::move(record));
  }

  const JvmSpec& spec_;
  std::wstring specFolder_;
  const LaunchSettings& settings_;
  std::vector<std::unique_ptr<JVM>>* accepted32_ = nullptr;
  std::vector<std::unique_ptr<JVM>>* accepted64_ = nullptr;
};

}  // namespace

std::vector<std::wstring> expandPlatformHints(const std::vector<std::wstring>& hints) {
  std::vector<std::wstring> expanded;
  for (const std::wstring& hint : hints) {
    // Only the last "*" is expanded. For \HKEY_LOCAL_MACHINE\SOFTWARE\X\1.8*\JavaHome the key path
    // is everything before \1.8 and the prefix is 1.8. A hint with no match is kept as it stands,
    // star included.
    const std::size_t star = hint.rfind(L'*');
    if (star == std::wstring::npos) {
      expanded.push_back(hint);
      continue;
    }
    const std::wstring_view before = std::wstring_view(hint).substr(0, star);
    const std::size_t slash = before.rfind(L'\\');
    const std::wstring_view keyPath = slash == std::wstring_view::npos ? std::wstring_view() : before.substr(0, slash);
    const std::wstring_view prefix = slash == std::wstring_view::npos ? before : before.substr(slash + 1);
    std::vector<std::wstring> matches = expandRegistryPath(hint, keyPath, prefix);
    if (matches.empty())
      expanded.push_back(hint);
    else
      expanded.insert(expanded.end(), matches.begin(), matches.end());
  }
  return expanded;
}

std::size_t pathHintLevels(std::wstring_view hint) {
  // Every "." counts, wherever it stands, and two make a level: ..\..\jre has four and gives 2,
  // ..\jre1.8 has three and gives 1.
  return static_cast<std::size_t>(std::count(hint.begin(), hint.end(), L'.')) / 2;
}

std::wstring installerRelativeFolder(std::wstring_view installerLocation, std::wstring_view hint) {
  std::wstring_view text = installerLocation;
  if (lastSeparator(text) == std::wstring_view::npos) return std::wstring(text);
  // The extra cut removes the installer's own file name. With /opt/kit/disk/setup.bin and
  // ..\..\jre there are three cuts, leaving /opt, and the hint's last part is added with its
  // separator: /opt\jre.
  const std::size_t cuts = pathHintLevels(hint) + 1;
  for (std::size_t i = 0; i < cuts; ++i) {
    const std::size_t at = lastSeparator(text);
    // When the location has too few folders, what is left of it is returned without the hint.
    if (at == std::wstring_view::npos) return std::wstring(text);
    text = text.substr(0, at);
  }
  const std::size_t hintSeparator = lastSeparator(hint);
  return std::wstring(text) + std::wstring(hintSeparator == std::wstring_view::npos ? L"" : hint.substr(hintSeparator));
}

std::optional<bool> pickBySelector(std::int64_t selector, bool have32, bool have64) {
  // An optional that holds false still counts as set, so list64 ? list64 : list32 asks whether a
  // list has entries, not which one it is.
  const std::optional<bool> list64 = have64 ? std::optional(true) : std::nullopt;
  const std::optional<bool> list32 = have32 ? std::optional(false) : std::nullopt;
  switch (selector) {
    case 0: return list64 ? list64 : list32;
    case 1: return list32 ? list32 : list64;
    case 2: return list64;
    case 3: return list32;
    default: return std::nullopt;
  }
}

std::unique_ptr<JVM> findSpecifiedJvm(const std::vector<std::wstring>& specFileNames, std::int64_t selector,
                                      const LaunchSettings& settings) {
  std::vector<std::unique_ptr<JVM>> accepted32;
  std::vector<std::unique_ptr<JVM>> accepted64;
  // One object reads all the files, so a file without a JVM_EXE: line uses the executable named by
  // an earlier one.
  JvmSpec spec;
  for (const std::wstring& name : specFileNames) {
    const FilePath file(FilePath::fullPath(L"jvmspecs/" + name, true));
    if (trace::on()) trace::event("source", L"specification file " + trace::quoted(file.path()));
    // A file that cannot be opened throws, and nothing here catches it, so the whole search ends.
    spec.load(file);
    HintSearch(spec, file.parent(L"."), settings).run(accepted32, accepted64);
  }
  const std::optional<bool> pick64 = pickBySelector(selector, !accepted32.empty(), !accepted64.empty());
  if (trace::on())
    trace::event("choice", std::to_wstring(accepted32.size()) + L" 32-bit and " +
                               std::to_wstring(accepted64.size()) +
                               L" 64-bit VMs confirmed; platform selector " +
                               std::to_wstring(selector) +
                               (!pick64   ? L" takes none of them"
                                : *pick64 ? L" takes the first 64-bit one"
                                          : L" takes the first 32-bit one"));
  if (!pick64) return nullptr;
  // The chosen list cannot be empty, because pickBySelector() names only a list that has entries.
  return std::move((*pick64 ? accepted64 : accepted32).front());
}

}  // namespace launcher
