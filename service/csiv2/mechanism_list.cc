/*
 * Converts between CDR bytes and the mechanism structs. Decoding pulls fields through a Reader,
 * whose cursor the read helpers share, so their statements must follow the wire order exactly.
 * Encoding mirrors that order through a Writer. TLS transport data is an encapsulation within the
 * outer one, so both directions give it a Reader or Writer of its own. Malformed input unwinds by
 * exception to the two public decoders, which turn it into an empty optional.
 */
#include "service/csiv2/mechanism_list.h"

namespace csiv2 {
namespace {

// Thrown inside the decoder when the data ends early or a count cannot be
// right; the decoder's callers see an empty result.
struct Malformed {};

// Reads one CDR encapsulation: byte order from its first octet, alignment
// relative to its start.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {
    if (data_.empty()) throw Malformed{};
    // Only the lowest bit is tested: 1 selects little-endian. The order octet stays part of the
    // data, so the first field starts at offset 1 and a 2-byte value there is read from offset 2.
    littleEndian_ = (data_[0] & 1) != 0;
    pos_ = 1;
  }

  uint8_t octet() {
    need(1);
    return data_[pos_++];
  }
  bool boolean() { return octet() != 0; }
  uint16_t ushort() { return static_cast<uint16_t>(number(2)); }
  uint32_t ulong() { return static_cast<uint32_t>(number(4)); }

  // A sequence count, checked against the bytes left: each element takes at
  // least `leastSize` bytes.
  uint32_t count(size_t leastSize) {
    const uint32_t n = ulong();
    // Dividing the bytes left avoids the overflow that n * leastSize could cause. With 80 bytes
    // left and a least size of 38, a count of 2 passes and 3 is refused before a loop starts.
    if (leastSize > 0 && n > (data_.size() - pos_) / leastSize) throw Malformed{};
    return n;
  }
  Octets octets() {
    const uint32_t n = count(1);
    Octets out(data_.begin() + static_cast<long>(pos_), data_.begin() + static_cast<long>(pos_ + n));
    pos_ += n;
    return out;
  }
  // A CDR string: its length counts the terminating NUL, which must be there.
  std::string string() {
    const Octets bytes = octets();
    // An empty string therefore arrives with length 1 and a single NUL; length 0 is malformed.
    if (bytes.empty() || bytes.back() != 0) throw Malformed{};
    return std::string(bytes.begin(), bytes.end() - 1);
  }

 private:
  void need(size_t n) const {
    // The subtraction is unsigned and relies on pos_ never passing the end; otherwise it would
    // wrap to a huge value and let the read through.
    if (n > data_.size() - pos_) throw Malformed{};
  }
  uint64_t number(size_t size) {
    // Rounds up to the next multiple of the value's size: from offset 5, a 4-byte value is read at
    // (5 + 3) / 4 * 4 = 8.
    pos_ = (pos_ + size - 1) / size * size;
    // Skipping the padding can step past the end, so this must come before need(), which subtracts
    // pos_ from the size.
    if (pos_ > data_.size()) throw Malformed{};
    need(size);
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
      const uint64_t byte = data_[pos_ + i];
      // The bytes c9 0d give 0x0dc9 = 3529 in little-endian order and 0xc90d in big-endian order.
      value |= littleEndian_ ? byte << (8 * i) : byte << (8 * (size - 1 - i));
    }
    pos_ += size;
    return value;
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool littleEndian_ = false;
};

// Writes one big-endian CDR encapsulation.
class Writer {
 public:
  // The leading 0 marks big-endian order and holds offset 0, so the size of out_ doubles as the
  // offset used for alignment.
  Writer() { out_.push_back(0); }

  void octet(uint8_t value) { out_.push_back(value); }
  void boolean(bool value) { octet(value ? 1 : 0); }
  void ushort(uint16_t value) { number(value, 2); }
  void ulong(uint32_t value) { number(value, 4); }
  void octets(const Octets& bytes) {
    ulong(static_cast<uint32_t>(bytes.size()));
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  void string(const std::string& text) {
    ulong(static_cast<uint32_t>(text.size() + 1));
    out_.insert(out_.end(), text.begin(), text.end());
    out_.push_back(0);
  }

  // Moves the buffer out, so the writer must not be used afterwards.
  Octets take() { return std::move(out_); }

 private:
  void number(uint32_t value, size_t size) {
    while (out_.size() % size != 0) out_.push_back(0);
    // Emits the highest byte first: 0x1234 as two bytes is 0x1234 >> 8 = 0x12, then 0x34.
    for (size_t i = size; i-- > 0;) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }

  Octets out_;
};

AsContext readAs(Reader& in) {
  AsContext as;
  as.targetSupports = in.ushort();
  as.targetRequires = in.ushort();
  as.clientAuthenticationMech = in.octets();
  as.targetName = in.octets();
  return as;
}

SasContext readSas(Reader& in) {
  SasContext sas;
  sas.targetSupports = in.ushort();
  sas.targetRequires = in.ushort();
  // An authority takes at least 8 bytes: a 4-byte syntax and the 4-byte length of an empty name.
  for (uint32_t n = in.count(8); n > 0; --n) {
    PrivilegeAuthority authority;
    authority.syntax = in.ulong();
    authority.name = in.octets();
    sas.privilegeAuthorities.push_back(std::move(authority));
  }
  for (uint32_t n = in.count(4); n > 0; --n) sas.namingMechanisms.push_back(in.octets());
  sas.supportedIdentityTypes = in.ulong();
  return sas;
}

// Alignment restarts with the new Reader, and the byte order comes from this inner data, so it may
// differ from that of the enclosing list.
void readTls(const Octets& data, Mechanism& mechanism) {
  Reader in(data);
  mechanism.tlsTargetSupports = in.ushort();
  mechanism.tlsTargetRequires = in.ushort();
  // The bound of 6 counts a string length (4) and a port (2), leaving out text and padding. It
  // only limits the count; the reads in the loop do their own checks.
  for (uint32_t n = in.count(6); n > 0; --n) {
    TransportAddress address;
    address.host = in.string();
    address.port = in.ushort();
    mechanism.tlsAddresses.push_back(std::move(address));
  }
}

void writeAs(Writer& out, const AsContext& as) {
  out.ushort(as.targetSupports);
  out.ushort(as.targetRequires);
  out.octets(as.clientAuthenticationMech);
  out.octets(as.targetName);
}

void writeSas(Writer& out, const SasContext& sas) {
  out.ushort(sas.targetSupports);
  out.ushort(sas.targetRequires);
  out.ulong(static_cast<uint32_t>(sas.privilegeAuthorities.size()));
  for (const PrivilegeAuthority& authority : sas.privilegeAuthorities) {
    out.ulong(authority.syntax);
    out.octets(authority.name);
  }
  out.ulong(static_cast<uint32_t>(sas.namingMechanisms.size()));
  for (const Octets& mechanism : sas.namingMechanisms) out.octets(mechanism);
  out.ulong(sas.supportedIdentityTypes);
}

Octets tlsData(const Mechanism& mechanism) {
  Writer out;
  out.ushort(mechanism.tlsTargetSupports);
  out.ushort(mechanism.tlsTargetRequires);
  out.ulong(static_cast<uint32_t>(mechanism.tlsAddresses.size()));
  for (const TransportAddress& address : mechanism.tlsAddresses) {
    out.string(address.host);
    out.ushort(address.port);
  }
  return out.take();
}

}  // namespace

std::optional<uint16_t> Mechanism::tlsPort() const {
  // An address whose port is 0 still gives 0 rather than nothing.
  if (!isTls() || tlsAddresses.empty()) return std::nullopt;
  return tlsAddresses.front().port;
}

std::optional<MechanismList> decodeMechanismList(std::span<const uint8_t> data) {
  try {
    Reader in(data);
    MechanismList list;
    list.stateful = in.boolean();
    // The least a mechanism takes: options, tag, empty data, two contexts.
    for (uint32_t n = in.count(38); n > 0; --n) {
      // The 38 above is 2 + 4 + 4 for options, tag and data length, 12 for the AS context and 16
      // for the SAS context, without padding.
      Mechanism mechanism;
      mechanism.targetRequires = in.ushort();
      mechanism.transportTag = in.ulong();
      Octets transport = in.octets();
      if (mechanism.isTls()) {
        readTls(transport, mechanism);
      } else if (!mechanism.isNull()) {
        // Unknown transports keep their raw bytes so that they can be written back unchanged; data
        // that came with a NULL transport is dropped.
        mechanism.otherTransport = std::move(transport);
      }
      mechanism.as = readAs(in);
      mechanism.sas = readSas(in);
      list.mechanisms.push_back(std::move(mechanism));
    }
    return list;
  } catch (const Malformed&) {
    return std::nullopt;
  }
}

Octets encodeMechanismList(const MechanismList& list) {
  Writer out;
  out.boolean(list.stateful);
  out.ulong(static_cast<uint32_t>(list.mechanisms.size()));
  for (const Mechanism& mechanism : list.mechanisms) {
    out.ushort(mechanism.targetRequires);
    out.ulong(mechanism.transportTag);
    if (mechanism.isTls()) {
      // The TLS data is built separately and embedded as an octet sequence, because its alignment
      // counts from its own first octet.
      out.octets(tlsData(mechanism));
    } else {
      out.octets(mechanism.isNull() ? Octets{} : mechanism.otherTransport);
    }
    writeAs(out, mechanism.as);
    writeSas(out, mechanism.sas);
  }
  return out.take();
}

std::optional<uint16_t> decodeSslPort(std::span<const uint8_t> data) {
  try {
    Reader in(data);
    // The two option fields are read only to move the cursor, which leaves the port at offset 6.
    in.ushort();
    in.ushort();
    return in.ushort();
  } catch (const Malformed&) {
    return std::nullopt;
  }
}

}  // namespace csiv2
