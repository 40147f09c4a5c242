/*
 * Tests a VM against one list entry and words the first rule that refuses it. The upper-cased
 * entry is tried as a named test, whose answer is final; otherwise it is split at "_" into a kind,
 * a version and a validator slot, which are then checked in the order validator, kind, version. An
 * empty refusal means the entry is satisfied.
 */
#include "launcher/jvm/valid_vm_entry.h"

#include <optional>
#include <vector>

#include "platform/strings.h"

namespace launcher {

namespace {

// The named entries; nothing for a composite one.
std::optional<bool> namedEntry(const std::wstring& entry, const JvmVersion& version, JvmKind kind) {
  // Java 8 counts as major 8 here, not as 1.8, so it falls on the J2 side; 1.1.8 has major 1.
  const bool j1 = version.major() <= 1;
  const bool jdk = kind == JvmKind::Jdk;
  const bool jre = kind == JvmKind::Jre;
  if (entry == L"ALL") return true;
  if (entry == L"J1") return j1 && kind != JvmKind::MicrosoftVm;
  if (entry == L"J2") return !j1;
  if (entry == L"JDK") return jdk;
  if (entry == L"JRE") return jre;
  if (entry == L"JDK_J1") return jdk && j1;
  if (entry == L"JDK_J2") return jdk && !j1;
  if (entry == L"JRE_J1") return jre && j1;
  if (entry == L"JRE_J2") return jre && !j1;
  if (entry == L"MSJ") return kind == JvmKind::MicrosoftVm;
  // Unlike false, which refuses the VM, this sends the caller on to read the entry as a composite.
  return std::nullopt;
}

}  // namespace

std::wstring validVmEntryRefusal(const JvmVersion& version, JvmKind kind, std::wstring_view entry,
                                 const EntryValidator& validator) {
  const std::wstring upper = platform::asciiUpper(entry);
  // Named entries must be tried before the split: JRE_J2 contains "_", and J2 alone is no kind
  // token.
  if (std::optional<bool> named = namedEntry(upper, version, kind))
    return *named
               ? L""
               : L"named entry " + upper + L" refuses a " + kindName(kind) + L" " + version.text();

  std::wstring kindSlot;
  std::wstring versionSlot;
  std::wstring validatorSlot;
  size_t start = 0;
  while (start < upper.size()) {
    size_t end = upper.find(L'_', start);
    if (end == std::wstring::npos) end = upper.size();
    if (end > start) {
      std::wstring token = upper.substr(start, end - start);
      if (token == L"JRE" || token == L"JDK" || token == L"ALL") {
        // A later kind replaces an earlier one, and so does a later validator; only version tokens
        // accumulate, so 1.6.0 and 20+ become 1.6.0_20+.
        kindSlot = std::move(token);
      } else if (JvmVersion::isPattern(token)) {
        // Patterns with a micro part were split at their "_": join them again.
        versionSlot += versionSlot.empty() ? token : L"_" + token;
      } else {
        validatorSlot = std::move(token);
      }
    }
    start = end + 1;
  }

  // Any token that is neither a kind nor a version pattern arrives here, so `validator` must be
  // callable for such entries.
  if (!validatorSlot.empty() && !validator(validatorSlot))
    return L"validator " + validatorSlot + L" refused it";
  // ALL or an empty slot accepts each kind; for JRE and JDK namedEntry always holds a value to
  // dereference.
  if ((kindSlot == L"JRE" || kindSlot == L"JDK") && !*namedEntry(kindSlot, version, kind))
    return L"kind " + std::wstring(kindName(kind)) + L" is not " + kindSlot;
  if (!versionSlot.empty() && !version.matchesPattern(versionSlot))
    return L"version " + version.text() + L" does not match " + versionSlot;
  return L"";
}

bool satisfiesValidVmEntry(const JvmVersion& version, JvmKind kind, std::wstring_view entry,
                           const EntryValidator& validator) {
  return validVmEntryRefusal(version, kind, entry, validator).empty();
}

}  // namespace launcher
