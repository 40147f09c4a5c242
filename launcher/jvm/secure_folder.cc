/*
 * Judges a folder by its owner and permission bits, and decides whether that judgement is wanted
 * at all. The two questions are separate: checkSecureFolder() does not ask who is running the
 * launcher.
 */
#include "launcher/jvm/secure_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "launcher/trace.h"
#include "platform/strings.h"

namespace launcher {

bool isElevatedAdministrator() { return ::geteuid() == 0; }

int checkSecureFolder(const std::wstring& folder) {
  struct stat status {};
  // stat follows symbolic links, so the folder a link points to is the one judged.
  if (::stat(platform::toUtf8(folder).c_str(), &status) != 0) {
    if (trace::on())
      trace::event("secure folder", trace::quoted(folder) + L": cannot be examined (" +
                                        platform::toWide(std::strerror(errno)) +
                                        L"), not a refusal");
    return kFolderUnreadable;
  }
  // A root-owned folder with mode 0755 passes; with 0775 its group could write to it and it is
  // unsecured.
  if (status.st_uid != 0 || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    if (trace::on()) {
      wchar_t mode[8];
      std::swprintf(mode, 8, L"%04o", static_cast<unsigned>(status.st_mode & 07777));
      trace::event("secure folder", trace::quoted(folder) + L": unsecured, owner uid " +
                                        std::to_wstring(status.st_uid) + L", mode " + mode);
    }
    return kFolderUnsecured;
  }
  return kFolderSecure;
}

bool secureFolderRuleApplies(const std::wstring& secureFolderSwitch) {
  return secureFolderSwitch == L"true" && isElevatedAdministrator();
}

}  // namespace launcher
