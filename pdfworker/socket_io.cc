#include "pdfworker/socket_io.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace pdfworker {

platform::UniqueFd openLoopbackListener(uint16_t port, ListenFailure* failure) {
  platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) {
    *failure = {false, errno};
    return {};
  }
  // A worker started again on the port of one that just ended must not be
  // refused because of the old connections still waiting out TIME_WAIT.
  const int on = 1;
  ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    *failure = {false, errno};
    return {};
  }
  if (::listen(fd.get(), SOMAXCONN) != 0) {
    *failure = {true, errno};
    return {};
  }
  return fd;
}

platform::UniqueFd acceptConnection(int listener, int* error) {
  for (;;) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return platform::UniqueFd(fd);
    switch (errno) {
      // Interrupted, or a pending connection that failed before it was
      // taken: the listening socket is fine (accept(2) lists these).
      case EINTR:
      case ECONNABORTED:
      case EPROTO:
      case ENETDOWN:
      case ENOPROTOOPT:
      case EHOSTDOWN:
      case ENONET:
      case EHOSTUNREACH:
      case ENETUNREACH:
        continue;
      default:
        *error = errno;
        return {};
    }
  }
}

std::optional<std::string> receiveExactly(int fd, size_t size,
                                          std::chrono::steady_clock::time_point deadline) {
  std::string data(size, '\0');
  size_t done = 0;
  while (done < size) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(std::min<int64_t>(left.count(), INT32_MAX)));
    if (polled == 0) continue;  // the deadline is checked again above
    if (polled < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    const ssize_t n = ::recv(fd, data.data() + done, size - done, MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      return std::nullopt;
    }
  }
  return data;
}

bool sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void closeConnection(platform::UniqueFd connection) {
  ::shutdown(connection.get(), SHUT_WR);
  char discard[4096];
  for (int round = 0; round < 256; ++round) {
    if (::recv(connection.get(), discard, sizeof discard, MSG_DONTWAIT) <= 0) break;
  }
}

}  // namespace pdfworker
