/*
 * Builds a stringified object reference by hand, without an ORB. iorAt fills two Encapsulation
 * buffers: the inner one holds host, port and object key, and the outer one embeds its bytes as an
 * octet sequence before everything is written as hex. closedPort supplies a port for such a
 * reference.
 */
#include "service/testing/stringified_ior.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ksvtest {
namespace {

// Little-endian CDR encapsulation; alignment counts from its first octet.
struct Encapsulation {
  std::string bytes = std::string(1, '\1');  // byte order: little endian

  void align(size_t n) {
    while (bytes.size() % n != 0) bytes += '\0';
  }
  void octet(uint8_t v) { bytes += static_cast<char>(v); }
  void ushort(uint16_t v) {
    align(2);
    for (int i = 0; i < 2; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void ulong(uint32_t v) {
    align(4);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void string(const std::string& s) {
    // The length counts the terminating NUL, so an empty string is written as length 1 and one
    // zero octet.
    ulong(static_cast<uint32_t>(s.size() + 1));
    bytes += s;
    bytes += '\0';
  }
  void octets(const std::string& s) {
    ulong(static_cast<uint32_t>(s.size()));
    bytes += s;
  }
};

}  // namespace

std::string iorAt(const std::string& typeId, const std::string& host, uint16_t port) {
  Encapsulation profile;
  profile.octet(1);  // IIOP 1.2
  profile.octet(2);
  profile.string(host);
  profile.ushort(port);
  profile.octets("test-key");
  profile.ulong(0);  // no tagged components

  Encapsulation ior;
  ior.string(typeId);
  ior.ulong(1);  // one profile
  ior.ulong(0);  // TAG_INTERNET_IOP
  ior.octets(profile.bytes);

  static const char kHex[] = "0123456789abcdef";
  std::string text = "IOR:";
  for (unsigned char c : ior.bytes) {
    text += kHex[c >> 4];
    text += kHex[c & 0xF];
  }
  return text;
}

uint16_t closedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed address leaves the port at 0, which makes bind pick a free one; getsockname reads
  // it back.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace ksvtest
