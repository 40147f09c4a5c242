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

}  // namespace launcher
