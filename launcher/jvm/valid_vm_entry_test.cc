#include "launcher/jvm/valid_vm_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "launcher/jvm/jvm_test_printers.h"

namespace launcher {
namespace {

// Only this version has major 1 and so meets the J1 entries; the other two meet J2.
const JvmVersion k118(1, 1, 8);
const JvmVersion k8(8, 0, 191);
const JvmVersion k17(17, 0, 15);

// With this validator, a composite row that expects true also proves that none of its tokens
// landed in the validator slot.
bool rejectAll(const std::wstring&) { return false; }

TEST(ValidVmEntryTest, NamedAndCompositeEntries) {
  struct Case {
    const wchar_t* entry;
    JvmVersion version;
    JvmKind kind;
    bool satisfied;
  };
  // The last rows exercise the split: jdk_1.8.0_191 yields JDK, 1.8.0 and 191, the latter two are
  // joined again, and 8.0.192 then fails the exact pattern. In JDK_ALL the later ALL lifts the JDK
  // restriction, so a JRE passes.
  const Case cases[] = {
      {L"ALL", k118, JvmKind::MicrosoftVm, true},
      {L"J1", k118, JvmKind::Jre, true},
      {L"J1", k118, JvmKind::MicrosoftVm, false},
      {L"J1", k8, JvmKind::Jre, false},
      {L"J2", k8, JvmKind::Jre, true},
      {L"J2", k118, JvmKind::Jdk, false},
      {L"JDK", k8, JvmKind::Jdk, true},
      {L"JDK", k8, JvmKind::Jre, false},
      {L"JRE", k8, JvmKind::Jre, true},
      {L"JRE", k8, JvmKind::MicrosoftVm, false},
      {L"JDK_J1", k118, JvmKind::Jdk, true},
      {L"JDK_J1", k8, JvmKind::Jdk, false},
      {L"JDK_J2", k8, JvmKind::Jdk, true},
      {L"JDK_J2", k8, JvmKind::Jre, false},
      {L"JRE_J1", k118, JvmKind::Jre, true},
      {L"JRE_J1", k118, JvmKind::Jdk, false},
      {L"JRE_J2", k17, JvmKind::Jre, true},
      {L"jre_j2", k17, JvmKind::Jre, true},
      {L"jre_j2", k17, JvmKind::Jdk, false},
      {L"MSJ", k118, JvmKind::MicrosoftVm, true},
      {L"msj", k118, JvmKind::Jre, false},
      // Composite entries: kind slot, version slot.
      {L"JRE_1.7+", k8, JvmKind::Jre, true},
      {L"JRE_1.7+", k8, JvmKind::Jdk, false},
      {L"JRE_1.7+", JvmVersion(6, 0, 45), JvmKind::Jre, false},
      {L"ALL_1.8*", k8, JvmKind::Jdk, true},
      {L"ALL_1.8*", k8, JvmKind::MicrosoftVm, true},
      {L"ALL_1.8*", k17, JvmKind::Jre, false},
      {L"1.6.0_20+", JvmVersion(6, 0, 20), JvmKind::Jre, true},  // the pattern arrives whole
      {L"1.6.0_20+", JvmVersion(6, 0, 19), JvmKind::Jre, false},
      {L"jdk_1.8.0_191", k8, JvmKind::Jdk, true},
      {L"JDK_1.8.0_191", JvmVersion(8, 0, 192), JvmKind::Jdk, false},
      {L"JRE_JDK", k8, JvmKind::Jdk, true},  // a later kind replaces an earlier one
      {L"JDK_ALL", k8, JvmKind::Jre, true},
      {L"__JRE__", k8, JvmKind::Jre, true},  // no empty tokens
  };
  for (const Case& c : cases)
    EXPECT_EQ(satisfiesValidVmEntry(c.version, c.kind, c.entry, rejectAll), c.satisfied)
        << testing::PrintToString(std::wstring(c.entry)) << " with " << testing::PrintToString(c.version)
        << " " << testing::PrintToString(c.kind);
}

TEST(ValidVmEntryTest, ValidatorTokenIsAskedFirstAndUpperCased) {
  std::vector<std::wstring> asked;
  auto accept = [&](const std::wstring& name) {
    asked.push_back(name);
    return true;
  };
  EXPECT_TRUE(satisfiesValidVmEntry(k8, JvmKind::Jre, L"jre_myCheck_1.8*", accept));
  // SECOND overwrites FIRST in the single validator slot, so FIRST is never asked. The validator
  // accepts, and the refusal comes from the kind, a JDK where JRE is wanted.
  EXPECT_FALSE(satisfiesValidVmEntry(k8, JvmKind::Jdk, L"jre_first_second", accept));
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"MYCHECK", L"SECOND"}));

  // A rejecting validator fails the entry whatever else it says.
  EXPECT_FALSE(satisfiesValidVmEntry(k8, JvmKind::Jre, L"ALL_CHECK", rejectAll));

  // Named entries and entries without a validator token never ask.
  asked.clear();
  // The results are ignored on purpose: these two calls matter only for leaving `asked` empty, one
  // through a named entry and one through a composite with just a kind and a version.
  satisfiesValidVmEntry(k8, JvmKind::Jre, L"JRE_J2", accept);
  satisfiesValidVmEntry(k8, JvmKind::Jre, L"JRE_1.8", accept);
  EXPECT_TRUE(asked.empty());
}

TEST(ValidVmEntryTest, RefusalNamesTheRule) {
  struct Case {
    const wchar_t* entry;
    JvmKind kind;
    const wchar_t* refusal;
  };
  // Each row is tested with version 8.0.191. The last entry would fail on kind and version too,
  // yet the text names only the validator, because checking stops at the first refusal.
  const Case cases[] = {
      {L"JDK_1.8*", JvmKind::Jdk, L""},
      {L"jdk", JvmKind::Jre, L"named entry JDK refuses a JRE 8.0.191"},
      {L"JDK_1.8*", JvmKind::Jre, L"kind JRE is not JDK"},
      {L"ALL_11+", JvmKind::Jdk, L"version 8.0.191 does not match 11+"},
      {L"jdk_check_11+", JvmKind::Jre,
       L"validator CHECK refused it"},  // the validator is asked first
  };
  for (const Case& c : cases)
    EXPECT_EQ(validVmEntryRefusal(k8, c.kind, c.entry, rejectAll), c.refusal)
        << testing::PrintToString(c.entry);
}

}  // namespace
}  // namespace launcher
