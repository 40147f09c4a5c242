#include "service/transport_security.h"

namespace VarnoServer {

void installInterceptors(bool /*ssl*/, const std::string& /*appServer*/) {}

}  // namespace VarnoServer
