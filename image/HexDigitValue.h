#pragma once
// The value of one hex digit character. Anything that is not a hex digit
// counts as 0: the record parser relies on the checksum, not on the digit, to
// reject damaged text.

#include <cstdint>

namespace rq {

// Computed rather than looked up: the parser sums whole records of digits,
// and arithmetic lets the compiler do that many characters at a time.
constexpr int HexDigitValue(char c) {
  const unsigned code = static_cast<unsigned char>(c);
  const unsigned decimal = code - '0';           // 0 to 9 for "0" to "9"
  const unsigned letter = (code | 0x20u) - 'a';  // 0 to 5 for "A" to "F" and "a" to "f"
  if (decimal < 10) return static_cast<int>(decimal);
  if (letter < 6) return static_cast<int>(letter + 10);
  return 0;
}

// The byte written as two hex digit characters, high digit first.
constexpr std::uint8_t HexPairValue(char high, char low) {
  return static_cast<std::uint8_t>(HexDigitValue(high) * 16 + HexDigitValue(low));
}

}  // namespace rq
