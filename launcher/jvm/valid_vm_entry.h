// One entry of the valid-VM list ("ruk.nl.valid.vm.list"): a named test such as
// JRE_J2 or MSJ, or a composite of "_"-separated tokens that name a kind (JRE,
// JDK, ALL), a version pattern (1.6.0_20+) and a validator program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "launcher/jvm/jvm_kind.h"
#include "launcher/jvm/jvm_version.h"

namespace launcher {

// Asked for a composite entry's validator token (upper-cased): whether the
// validator program accepts the VM.
using EntryValidator = std::function<bool(const std::wstring& validator)>;

// Why a VM of this version and kind does not satisfy `entry` (any letter
// case): the rule of the entry that refused it ("kind JRE is not JDK", "version
// 11.0.20 does not match 17+", "validator CHECK refused it", "named entry J1
// refuses a JDK 17.0.2"). Empty when it satisfies the entry. The validator is
// consulted first, and only when the entry names one.
std::wstring validVmEntryRefusal(const JvmVersion& version, JvmKind kind, std::wstring_view entry,
                                 const EntryValidator& validator);

// Whether a VM of this version and kind satisfies `entry`: no refusal.
bool satisfiesValidVmEntry(const JvmVersion& version, JvmKind kind, std::wstring_view entry,
                           const EntryValidator& validator);

}  // namespace launcher
