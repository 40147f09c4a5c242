/*
 * Turns property text into flags and numbers. Both number conversions share leadingNumber, which
 * gives a 64-bit value, saturated when the digits do not fit, together with an overflow mark.
 * integerValue ignores the mark and clamps, while sizeValue gives nothing on overflow. The flag
 * functions compare the whole text, so a blank before or after a word makes the flag false.
 */
#include "launcher/property_values.h"

#include <algorithm>
#include <limits>

#include "platform/strings.h"

namespace launcher {
namespace {

bool isWhiteSpace(wchar_t c) {
  // The range covers tab, line feed, vertical tab, form feed and carriage return, U+0009 to
  // U+000D.
  return c == L' ' || (c >= L'\t' && c <= L'\r');
}

struct Number {
  // Saturated at the 64-bit limit of its sign when it does not fit.
  std::int64_t value = 0;
  bool overflow = false;
};

// The number at the start of `text` as wcstol reads it, in 64 bits. No digits
// give 0.
Number leadingNumber(std::wstring_view text) {
  std::size_t i = 0;
  while (i < text.size() && isWhiteSpace(text[i])) ++i;
  bool negative = false;
  // One sign at most is taken; after "--5" the second sign is no digit, and the result is 0.
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Accumulated negatively: the negative range is one larger.
  std::int64_t number = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    const int digit = text[i] - L'0';
    // Checked before multiplying, since signed overflow is undefined. The division rounds toward
    // zero: with -922337203685477580 read so far, a digit 8 still passes and gives exactly the
    // minimum, while a 9 counts as overflow.
    if (number < (kMin + digit) / 10) return {negative ? kMin : kMax, true};
    number = number * 10 - digit;
  }
  if (negative) return {number, false};
  // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign is an
  // overflow and must not be negated.
  if (number == kMin) return {kMax, true};
  return {-number, false};
}

}  // namespace

bool flagValue(std::wstring_view value) {
  const std::wstring lower = platform::asciiLower(value);
  return lower == L"true" || lower == L"on" || lower == L"t";
}

bool pauseFlagValue(std::wstring_view value) {
  const std::wstring lower = platform::asciiLower(value);
  return lower == L"true" || lower == L"yes" || lower == L"on";
}

std::int32_t integerValue(std::wstring_view value) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  // The saturated value keeps its sign, so the clamp ends at the right 32-bit limit even for
  // numbers beyond 64 bits.
  return static_cast<std::int32_t>(std::clamp(leadingNumber(value).value, kMin, kMax));
}

std::optional<std::int64_t> sizeValue(std::wstring_view value) {
  const std::wstring lower = platform::asciiLower(value);
  std::wstring_view digits = lower;
  std::int64_t unit = 1;
  if (!digits.empty() && digits.back() == L'k') {
    unit = 1024;
    digits.remove_suffix(1);
  } else if (!digits.empty() && digits.back() == L'm') {
    unit = 1048576;
    digits.remove_suffix(1);
  }
  const Number number = leadingNumber(digits);
  std::int64_t product;
  // The builtin reports a product that does not fit: 9007199254740992k is 2^53 * 2^10 = 2^63, one
  // above the maximum.
  if (number.overflow || __builtin_mul_overflow(number.value, unit, &product)) return std::nullopt;
  return product;
}

}  // namespace launcher
