// Compiled into every program that links the target `ksv`: opens the closed
// standard descriptors before any shared library is initialised. The ORB's
// library opens pipes in its own initialisation, before libksv's could run,
// so only the program's pre-initialisation comes early enough.
#include "../standard_descriptors.h"

namespace {

void openStandardDescriptorsFirst(int, char**, char**) { VarnoServer::openStandardDescriptors(); }

}  // namespace

__attribute__((section(".preinit_array"), used)) static void (*const ksvOpenStandardDescriptors)(
    int, char**, char**) = openStandardDescriptorsFirst;
