// The secure-folder rule: a VM may be refused when ordinary users could change
// the folder it lies in, so that an elevated launcher never runs code they
// planted. On this host "elevated" is the effective user root, and a folder is
// unsecured when a user other than root could change it.
#pragma once

#include <string>

namespace launcher {

// The folder is secure.
inline constexpr int kFolderSecure = 0;
// The folder or its security information could not be read: not a refusal.
inline constexpr int kFolderUnreadable = 200;
// A user other than the administrator could change the folder.
inline constexpr int kFolderUnsecured = 201;

// Whether the launcher runs with administrator rights (effective uid 0).
bool isElevatedAdministrator();

// kFolderUnreadable when the folder cannot be examined; kFolderUnsecured when
// it is owned by a user other than root or writable by its group or by
// others; else kFolderSecure.
int checkSecureFolder(const std::wstring& folder);

// Whether the rule applies: the switch (ruk.nl.designer.jvm.securefolder.check)
// is exactly "true" and the launcher runs elevated.
bool secureFolderRuleApplies(const std::wstring& secureFolderSwitch);

}  // namespace launcher
