/*
 * Checks the reference rules with small lists built by one helper. Tables cover filtering,
 * propagation and address rewriting, and separate tests cover the choice of port and the published
 * addresses. Contexts are compared too, so a rule that disturbed them would fail.
 */
#include "service/csiv2/reference_rules.h"

#include <gtest/gtest.h>

namespace csiv2 {
namespace {

// Port 0 builds a TLS mechanism without addresses, not one with port 0. For other tags the port is
// ignored.
Mechanism transport(uint32_t tag, uint16_t port = 0) {
  Mechanism m;
  m.transportTag = tag;
  if (tag == kTagTlsSecTrans && port != 0) m.tlsAddresses = {{"app", port}};
  if (tag != kTagTlsSecTrans && tag != kTagNullTag) m.otherTransport = {9};
  // Marks the AS context with the tag, so a context that was lost or swapped shows up in
  // comparisons.
  m.as.targetName = {static_cast<uint8_t>(tag)};
  return m;
}

TEST(ReferenceRulesTest, ManagerListDecidesRecordAndPropagation) {
  const Mechanism null = transport(kTagNullTag);
  const Mechanism tls = transport(kTagTlsSecTrans, 3529);
  const Mechanism other = transport(99);
  // The mixed case places an unknown transport before and between the wanted ones, which checks
  // that filtering keeps their order.
  const struct {
    const char* name;
    std::vector<Mechanism> manager;
    std::vector<Mechanism> recorded;
    bool propagateWithSsl;
    bool propagateWithoutSsl;
  } cases[] = {
      {"no mechanisms", {}, {}, false, false},
      {"NULL only", {null}, {null}, false, true},
      {"TLS only", {tls}, {tls}, true, false},
      {"both, others dropped", {other, tls, other, null}, {tls, null}, true, true},
      {"only others", {other}, {}, false, false},
  };
  for (const auto& c : cases) {
    const MechanismList list{false, c.manager};
    EXPECT_EQ(recordedMechanisms(list).mechanisms, c.recorded) << c.name;
    // The same list is asked with and without SSL, since a TLS mechanism counts only with it and a
    // NULL one only without it.
    EXPECT_EQ(propagationWanted(true, list), c.propagateWithSsl) << c.name;
    EXPECT_EQ(propagationWanted(false, list), c.propagateWithoutSsl) << c.name;
  }
}

TEST(ReferenceRulesTest, TlsPortIsTheFirstAddressedOne) {
  // The first TLS mechanism has no address and must be passed over; 7 then wins over the later 8.
  EXPECT_EQ(tlsPort({false, {transport(kTagNullTag), transport(kTagTlsSecTrans), transport(kTagTlsSecTrans, 7),
                             transport(kTagTlsSecTrans, 8)}}),
            7);
  EXPECT_FALSE(tlsPort({false, {transport(kTagNullTag)}}));
}

TEST(ReferenceRulesTest, SslAddressTakesTheHostOfATcpAddress) {
  // The refused inputs fail at different points: a wrong prefix, no colon after the prefix, and a
  // colon with no host before it.
  const struct {
    const char* tcp;
    std::optional<std::string> ssl;
  } cases[] = {
      {"giop:tcp:127.0.0.1:40001", "giop:ssl:127.0.0.1:3529"},
      {"giop:tcp:app.example:1", "giop:ssl:app.example:3529"},
      {"giop:tcp:[::1]:40001", "giop:ssl:[::1]:3529"},
      {"giop:unix:/tmp/socket", std::nullopt},
      {"giop:tcp:nohostport", std::nullopt},
      {"giop:tcp::40001", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sslAddressFor(c.tcp, 3529), c.ssl) << c.tcp;
}

TEST(ReferenceRulesTest, PublishedTlsMechanismsNameThisProcess) {
  Mechanism twoAddresses = transport(kTagTlsSecTrans, 3529);
  // Starts with two addresses so that appending to the list, or changing just the first entry,
  // would fail the comparison below.
  twoAddresses.tlsAddresses.push_back({"other", 1});
  const MechanismList published =
      publishedMechanisms({false, {twoAddresses, transport(kTagNullTag)}}, "127.0.0.1", 40002);
  // Asserts the size first, because the lines below index into the list.
  ASSERT_EQ(published.mechanisms.size(), 2u);
  EXPECT_EQ(published.mechanisms[0].tlsAddresses, (std::vector<TransportAddress>{{"127.0.0.1", 40002}}));
  EXPECT_EQ(published.mechanisms[0].as, twoAddresses.as);
  EXPECT_EQ(published.mechanisms[1], transport(kTagNullTag));
}

}  // namespace
}  // namespace csiv2
