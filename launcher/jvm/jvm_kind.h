// What a Java installation is: a development kit (a compiler stands beside the
// java executable), a runtime environment, or the Microsoft VM. The values are
// stored in VM records and keep their numbers.
#pragma once

namespace launcher {

enum class JvmKind : int {
  Jdk = 0,
  Jre = 1,
  MicrosoftVm = 2,
};

// The kind as the valid-VM list names it: "JDK", "JRE", "MSJ".
inline const wchar_t* kindName(JvmKind kind) {
  switch (kind) {
    case JvmKind::Jdk:
      return L"JDK";
    case JvmKind::Jre:
      return L"JRE";
    case JvmKind::MicrosoftVm:
      return L"MSJ";
  }
  return L"?";
}

}  // namespace launcher
