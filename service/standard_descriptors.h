// Keeps descriptors 0, 1 and 2 taken. A process started with one of them
// closed hands that number to the first descriptor it opens, and the ORB opens
// its internal pipes while it is being loaded: on 0 such a pipe keeps the
// input watcher from ever seeing end of file, and on 1 or 2 it takes the lines
// meant for the console until it is full and the writer blocks.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace VarnoServer {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (reading
// for 0, writing for 1 and 2). Inline and free of the library's state, so that
// a host can run it before any shared library is initialised (see preinit/).
inline void openStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower descriptors are open by now, so this one comes back as fd.
    const int opened = open("/dev/null", (fd == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
    if (opened > fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace VarnoServer
