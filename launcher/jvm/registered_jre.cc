#include "launcher/jvm/registered_jre.h"

namespace launcher {

std::wstring registeredJreVersionText() { return {}; }

}  // namespace launcher
