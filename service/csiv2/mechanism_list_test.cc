/*
 * Exercises the codec from both sides. Round trips show that encoder and decoder agree, while
 * fixed byte arrays pin the layout independently, in either byte order. Damaged variants of valid
 * data then check that decoding gives nothing instead of a partial list. The builders at the top
 * supply the mechanisms that several tests share.
 */
#include "service/csiv2/mechanism_list.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace csiv2 {
namespace {

Mechanism nullMechanism() {
  Mechanism m;
  m.targetRequires = 0x40;
  m.transportTag = kTagNullTag;
  // The 9-byte target name ends on an odd offset, so the SAS context after it needs a padding
  // byte.
  m.as = {0x40, 0x40, {0x06, 0x06, 0x67, 0x81}, {0x04, 0x01, 0x00, 0x06, 'j', 'b', 'o', 's', 's'}};
  // Covers an authority with an empty name and a 1-byte naming mechanism, after which the 4-byte
  // identity types must be realigned.
  m.sas = {0x400, 0, {{1, {'a', 'u', 't', 'h'}}, {2, {}}}, {{0x06, 0x05}, {0x06}}, 0x0f};
  return m;
}

Mechanism tlsMechanism(uint16_t port) {
  Mechanism m;
  m.targetRequires = 0x66;
  m.transportTag = kTagTlsSecTrans;
  m.tlsTargetSupports = 0x66;
  m.tlsTargetRequires = 0x06;
  m.tlsAddresses = {{"app.example", port}};
  return m;
}

TEST(MechanismListTest, EncodedListsDecodeToThemselves) {
  Mechanism other;
  other.transportTag = 99;
  // Three bytes of opaque data leave the next field unaligned, which tests the padding after an
  // unknown transport.
  other.otherTransport = {1, 2, 3};
  Mechanism twoAddresses = tlsMechanism(3529);
  // An empty host is legal and travels as a lone NUL.
  twoAddresses.tlsAddresses.push_back({"", 0});
  Mechanism withoutAddresses = tlsMechanism(0);
  withoutAddresses.tlsAddresses.clear();
  const struct {
    const char* name;
    MechanismList list;
  } cases[] = {
      {"empty", {}},
      {"stateful and empty", {true, {}}},
      {"TLS with a port", {false, {tlsMechanism(3529)}}},
      {"NULL transport with contexts", {false, {nullMechanism()}}},
      {"several mechanisms", {false, {tlsMechanism(1), nullMechanism(), other, tlsMechanism(65535)}}},
      {"TLS with two addresses", {false, {twoAddresses}}},
      {"TLS without addresses", {false, {withoutAddresses}}},
  };
  for (const auto& c : cases) {
    const Octets bytes = encodeMechanismList(c.list);
    // Compares whole lists through the defaulted equality, so a field added to the structs is
    // covered here as soon as a case sets it.
    EXPECT_EQ(decodeMechanismList(bytes), c.list) << c.name;
  }
}

// A TLS mechanism as another ORB writes it: little-endian, stateful, with the
// tail of each context empty. Guards against an encoder and decoder that agree
// on a wrong layout.
Octets listFromAnotherOrb() {
  // The 20 bytes of TLS data are 2 for order and padding, 4 for options, 2 of padding, 4 for the
  // count, 6 for the host and 2 for the port. Changing the host's length means adjusting both
  // lengths and the padding.
  return {1,    1, 0, 0,                    // little-endian, stateful, padding
          1,    0, 0, 0,                    // one mechanism
          0x66, 0, 0, 0,                    // target_requires, padding
          36,   0, 0, 0,                    // TLS transport
          20,   0, 0, 0,                    // its data: 20 bytes
          1,    0,                          //   byte order, padding
          0x66, 0, 0x06, 0,                 //   target_supports, target_requires
          0,    0,                          //   padding
          1,    0, 0,    0,                 //   one address
          2,    0, 0,    0, 'h', 0,         //   host "h"
          0xc9, 0x0d,                       //   port 3529
          2,    0, 3,    0, 0, 0, 0, 0, 0, 0, 0, 0,              // AS: supports 2, requires 3
          4,    0, 5,    0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0};  // SAS: 4, 5, identity types 7
}

TEST(MechanismListTest, ReadsALittleEndianListFromAnotherOrb) {
  const Octets data = listFromAnotherOrb();
  // The data must outlive the call because the decoder reads through a span; the resulting list
  // owns its copies.
  const std::optional<MechanismList> list = decodeMechanismList(data);
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->stateful);
  ASSERT_EQ(list->mechanisms.size(), 1u);
  const Mechanism& m = list->mechanisms[0];
  EXPECT_EQ(m.targetRequires, 0x66);
  EXPECT_EQ(m.tlsPort(), 3529);
  EXPECT_EQ(m.tlsAddresses[0].host, "h");
  EXPECT_EQ(m.as.targetSupports, 2);
  EXPECT_EQ(m.as.targetRequires, 3);
  EXPECT_EQ(m.sas.targetRequires, 5);
  EXPECT_EQ(m.sas.supportedIdentityTypes, 7u);
}

TEST(MechanismListTest, WritesBigEndianWithAlignedFields) {
  const Octets bytes = encodeMechanismList({false, {tlsMechanism(0x1234)}});
  // Order octet, stateful flag and two padding bytes, then the count 1 at offset 4, the options at
  // 8, two more padding bytes and the tag at 12.
  const Octets head = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0x66, 0, 0, 0, 0, 0, 36};
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(Octets(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
}

TEST(MechanismListTest, MalformedDataGivesNothing) {
  const Octets good = encodeMechanismList({false, {tlsMechanism(3529), nullMechanism()}});
  // Every shorter prefix must fail, since the last mechanism ends with its 4-byte identity types
  // and any cut removes bytes that are still needed.
  for (size_t size = 0; size < good.size(); ++size)
    EXPECT_FALSE(decodeMechanismList(std::span(good.data(), size))) << "cut to " << size << " bytes";

  Octets hugeCount = encodeMechanismList({});
  // An empty list is 8 bytes with its count at offsets 4 to 7. The count becomes 0xffffffff with
  // no bytes left, so the count check must refuse it.
  hugeCount[4] = hugeCount[5] = hugeCount[6] = hugeCount[7] = 0xff;
  EXPECT_FALSE(decodeMechanismList(hugeCount));

  // The host's terminating NUL replaced.
  Octets unterminated = listFromAnotherOrb();
  // The first 'h' byte in this data is the host itself. The length of 2 stays valid, so only the
  // check for the NUL can fail.
  const auto host = std::find(unterminated.begin(), unterminated.end(), 'h');
  *(host + 1) = 'x';
  EXPECT_FALSE(decodeMechanismList(unterminated));
}

TEST(MechanismListTest, ReadsTheSslComponentPort) {
  // The second octet is padding. The port sits at offset 6, and 0x0dc9 is 3529.
  EXPECT_EQ(decodeSslPort(Octets{0, 0, 0, 0x66, 0, 0x06, 0x0d, 0xc9}), 3529);
  EXPECT_EQ(decodeSslPort(Octets{1, 0, 0x66, 0, 0x06, 0, 0xc9, 0x0d}), 3529);
  // Cut just before the port, so the two option fields still read correctly and the third read
  // fails.
  EXPECT_FALSE(decodeSslPort(Octets{0, 0, 0, 0x66, 0, 0x06}));
  EXPECT_FALSE(decodeSslPort(Octets{}));
}

}  // namespace
}  // namespace csiv2
