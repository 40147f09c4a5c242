// How the JVM types print in test failure messages.
#pragma once

#include <ostream>

#include "launcher/jvm/jvm_kind.h"
#include "launcher/jvm/jvm_version.h"

namespace launcher {

inline void PrintTo(const JvmVersion& v, std::ostream* os) {
  *os << v.major() << "." << v.minor() << "." << v.micro();
}

inline void PrintTo(JvmKind kind, std::ostream* os) {
  static const char* const names[] = {"Jdk", "Jre", "MicrosoftVm"};
  *os << names[static_cast<int>(kind)];
}

}  // namespace launcher
