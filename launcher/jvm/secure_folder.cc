#include "launcher/jvm/secure_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/strings.h"

namespace launcher {

bool isElevatedAdministrator() { return ::geteuid() == 0; }

int checkSecureFolder(const std::wstring& folder) {
  struct stat status {};
  if (::stat(platform::toUtf8(folder).c_str(), &status) != 0) return kFolderUnreadable;
  if (status.st_uid != 0 || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return kFolderUnsecured;
  return kFolderSecure;
}

bool secureFolderRuleApplies(const std::wstring& secureFolderSwitch) {
  return secureFolderSwitch == L"true" && isElevatedAdministrator();
}

}  // namespace launcher
