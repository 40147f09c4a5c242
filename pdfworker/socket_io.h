// The worker's side of the loopback connection: a listening socket on
// 127.0.0.1, accepted connections, and whole-buffer reads and writes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace pdfworker {

struct ListenFailure {
  bool inListen = false;  // the socket was made and bound; listen() failed
  int error = 0;          // errno of the step that failed
};

// A socket bound to 127.0.0.1:port. Its descriptors are not inherited by
// programs the worker's library starts. Its backlog is the system's largest
// (SOMAXCONN): clients that connect while a request is served wait their turn
// in it, and a client that finds it full has its connection attempt dropped
// and retried a second or more later, a wait that has nothing to do with the
// requests ahead of it.
platform::UniqueFd openLoopbackListener(uint16_t port, ListenFailure* failure);

// The next connection. Connections that the client gave up on before they
// were taken are passed over; an invalid descriptor and *error for a failure
// of the listening socket itself.
platform::UniqueFd acceptConnection(int listener, int* error);

// Exactly `size` bytes, or nothing when the peer closes first, on error, or
// when `deadline` passes before all of them have come.
std::optional<std::string> receiveExactly(int fd, size_t size,
                                          std::chrono::steady_clock::time_point deadline);

// Sends all of `data`; false when the peer is gone.
bool sendAll(int fd, std::string_view data);

// Closes a connection after its answer: whatever the client sent beyond the
// request is discarded first, so that closing does not reset the connection
// before the client has read the answer.
void closeConnection(platform::UniqueFd connection);

}  // namespace pdfworker
