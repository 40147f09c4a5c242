#include "launcher/service/notify_socket.h"

#include <errno.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace launcher {

std::optional<NotifyAddress> parseNotifyAddress(std::string_view value) {
  if (value.empty() || (value.front() != '/' && value.front() != '@')) return std::nullopt;
  NotifyAddress result;
  // A path needs its terminating zero inside sun_path; an abstract name is
  // counted by the address length instead.
  const bool abstract = value.front() == '@';
  if (value.size() + (abstract ? 0 : 1) > sizeof(result.address.sun_path)) return std::nullopt;
  result.address.sun_family = AF_UNIX;
  std::memcpy(result.address.sun_path, value.data(), value.size());
  if (abstract) result.address.sun_path[0] = '\0';
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + value.size() + (abstract ? 0 : 1));
  return result;
}

NotifySocket NotifySocket::named(const char* value) {
  if (value == nullptr) return NotifySocket(std::nullopt);
  std::optional<NotifyAddress> address = parseNotifyAddress(value);
  if (!address)
    std::fprintf(stderr, "NOTIFY_SOCKET=%s is not a Unix socket path or @name; service states are not reported\n",
                 value);
  return NotifySocket(address);
}

NotifySocket::NotifySocket(std::optional<NotifyAddress> address) : address_(address) {
  if (address_) socket_.reset(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
}

bool NotifySocket::send(std::string_view message) const {
  if (!address_) return true;
  if (!socket_.valid()) return false;
  ssize_t sent;
  do {
    sent = ::sendto(socket_.get(), message.data(), message.size(), MSG_NOSIGNAL,
                    reinterpret_cast<const sockaddr*>(&address_->address), address_->length);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(message.size());
}

}  // namespace launcher
