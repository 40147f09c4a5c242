// Java VM version numbers: three 16-bit parts (major, minor, micro) read from
// version texts such as 1.8.0_191 or 11.0.2, compared part by part, and matched
// against the version patterns of the valid-VM list (1.8*, 1.7+, 1.8.0_191).
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

class JvmVersion {
 public:
  constexpr JvmVersion() = default;
  constexpr JvmVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t micro)
      : major_(major), minor_(minor), micro_(micro) {}

  // Splits at "." and "_"; a leading "1." is implied when the text does not
  // start with it, so 1.8.0_191-b12 is 8.0.191 and 11 is 11.0.0. A missing
  // part, or one that does not start with a digit, is 0; a number above 65535
  // is taken as 65535.
  static JvmVersion parse(std::wstring_view text);

  // Whether `text` is a version pattern: digits, ".", "*" and "+" only, no "."
  // first, last or doubled, and "+" only as the last character.
  static bool isPattern(std::wstring_view text);

  // "1.8+": this version or later. "1.8*": the same major (and the same minor
  // when the pattern names a non-zero one); never a match when it names a
  // non-zero micro (1.8.0.1*). "1.8" or "1.8.0": the same major and minor. "1.8.0_191" or
  // "1.8.0_0", which name a micro: exactly that version.
  bool matchesPattern(std::wstring_view pattern) const;

  std::uint16_t major() const { return major_; }
  std::uint16_t minor() const { return minor_; }
  std::uint16_t micro() const { return micro_; }

  // "major.minor.micro".
  std::wstring text() const;

  friend constexpr auto operator<=>(const JvmVersion&, const JvmVersion&) = default;

 private:
  std::uint16_t major_ = 0;
  std::uint16_t minor_ = 0;
  std::uint16_t micro_ = 0;
};

}  // namespace launcher
