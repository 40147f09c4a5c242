// Object references for tests that need one the ORB cannot produce itself: a
// reference of a given type to an address where nobody listens.
#pragma once

#include <cstdint>
#include <string>

namespace ksvtest {

// "IOR:..." of an object of type typeId with one IIOP 1.2 profile.
std::string iorAt(const std::string& typeId, const std::string& host, uint16_t port);

// A loopback TCP port that was free a moment ago and has no listener.
uint16_t closedPort();

}  // namespace ksvtest
