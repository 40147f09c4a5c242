#include "launcher/service/notify_socket.h"

#include <unistd.h>

#include <cstddef>
#include <gtest/gtest.h>

#include "launcher/temp_folder_for_test.h"

namespace launcher {
namespace {

TEST(NotifySocketTest, ParsesPathsAndAbstractNames) {
  const std::optional<NotifyAddress> path = parseNotifyAddress("/run/systemd/notify");
  ASSERT_TRUE(path);
  EXPECT_STREQ(path->address.sun_path, "/run/systemd/notify");
  EXPECT_EQ(path->length, offsetof(sockaddr_un, sun_path) + sizeof("/run/systemd/notify"));

  const std::optional<NotifyAddress> abstract = parseNotifyAddress("@svc/notify");
  ASSERT_TRUE(abstract);
  EXPECT_EQ(std::string(abstract->address.sun_path, 11), std::string("\0svc/notify", 11));
  EXPECT_EQ(abstract->length, offsetof(sockaddr_un, sun_path) + 11);
}

TEST(NotifySocketTest, RefusesWhatIsNotAUnixSocketAddress) {
  const size_t room = sizeof(sockaddr_un{}.sun_path);
  for (const std::string& value : {std::string(), std::string("relative/notify"), std::string("vsock:2:1234"),
                                   "/" + std::string(room - 1, 'p'), "@" + std::string(room, 'a')})
    EXPECT_FALSE(parseNotifyAddress(value)) << value;
  // The longest that fit: a path with its terminating zero, a name without.
  EXPECT_TRUE(parseNotifyAddress("/" + std::string(room - 2, 'p')));
  EXPECT_TRUE(parseNotifyAddress("@" + std::string(room - 1, 'a')));
}

TEST(NotifySocketTest, SendsDatagramsToTheBoundSocket) {
  TempFolderForTest temp;
  const std::string path = platform::toUtf8(temp.path("notify"));
  const std::optional<NotifyAddress> address = parseNotifyAddress(path);
  ASSERT_TRUE(address);
  const platform::UniqueFd receiver(socket(AF_UNIX, SOCK_DGRAM, 0));
  ASSERT_EQ(bind(receiver.get(), reinterpret_cast<const sockaddr*>(&address->address), address->length), 0);

  const NotifySocket notify(address);
  EXPECT_TRUE(notify.send("READY=1"));
  char buffer[64] = {};
  EXPECT_EQ(recv(receiver.get(), buffer, sizeof buffer, 0), 7);
  EXPECT_STREQ(buffer, "READY=1");

  // Nobody listening any more: not delivered. No socket at all: nothing to do.
  unlink(path.c_str());
  EXPECT_FALSE(notify.send("STOPPING=1"));
  EXPECT_TRUE(NotifySocket(std::nullopt).send("STOPPING=1"));
}

}  // namespace
}  // namespace launcher
