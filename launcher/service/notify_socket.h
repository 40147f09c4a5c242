// The service manager's notification socket (systemd's NOTIFY_SOCKET): a Unix
// datagram socket to which a service sends "READY=1", "STOPPING=1", "STATUS=..."
// messages. Without the variable there is no one to tell, and nothing is sent.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace launcher {

struct NotifyAddress {
  sockaddr_un address{};
  socklen_t length = 0;
};

// The address NOTIFY_SOCKET names: an absolute path, or an abstract socket
// name written with a leading '@' (the '@' stands for the leading zero byte).
// Nothing for an empty value, a relative path, another address family, or a
// name that does not fit a Unix socket address.
std::optional<NotifyAddress> parseNotifyAddress(std::string_view value);

class NotifySocket {
 public:
  // The socket named by `value`, NOTIFY_SOCKET's value (null: not set). A
  // value that is set but unusable is reported once on standard error; the
  // service then runs without reporting.
  static NotifySocket named(const char* value);

  explicit NotifySocket(std::optional<NotifyAddress> address);

  bool enabled() const { return address_.has_value(); }
  // Sends one message; false when it could not be delivered (nothing is sent
  // when there is no socket to send to, and that counts as delivered).
  bool send(std::string_view message) const;

 private:
  std::optional<NotifyAddress> address_;
  platform::UniqueFd socket_;
};

}  // namespace launcher
