// Builds small PE images in memory for tests: the headers, one resource
// section and a VS_VERSIONINFO with a fixed block and a string table.
#pragma once

#include <cstdint>
#include <string>

namespace platform::testing {

// Little-endian bytes of a 16-bit and a 32-bit value.
std::string le16(std::uint16_t value);
std::string le32(std::uint32_t value);

// One version-resource block: header, key, value and children, 32-bit aligned.
// `valueLength` counts UTF-16 units for text blocks (type 1), bytes otherwise.
std::string versionBlock(const std::u16string& key, const std::string& value,
                         std::uint16_t valueLength, std::uint16_t type,
                         const std::string& children);

// A VS_VERSIONINFO with product version a.b.c.d and, when `company` is not
// empty, a CompanyName in the string table `table` (e.g. u"040904b0").
std::string versionInfo(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                        const std::u16string& company, const std::u16string& table = u"040904b0");

// A PE image whose resource section holds `version` as resource type 16; with
// an empty `version` it has no resources. `pe32Plus` picks the 64-bit kind.
std::string peImage(const std::string& version, bool pe32Plus, std::uint16_t machine);

}  // namespace platform::testing
