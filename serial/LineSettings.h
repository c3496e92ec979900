#pragma once
// The line settings text "baud,parity,databits,stopbits" (for example
// "9600,N,8,2") read into its four values. Windows hands the text to the
// system as it is; the POSIX backend needs the values, and a text it cannot
// read is refused rather than guessed at.

#include <cstdint>
#include <string>

namespace rq {

enum class Parity { None, Even, Odd, Mark, Space };

struct LineSettings {
  std::uint32_t baudRate = 0;
  Parity parity = Parity::None;
  int dataBits = 0;  // 5 to 8
  int stopBits = 0;  // 1 or 2
};

// Exactly four comma-separated fields without blanks: a decimal rate
// (1 to 4000000), one of N E O M S (either case), 5 to 8, 1 or 2.
bool ParseLineSettings(const std::string& text, LineSettings& settings);

}  // namespace rq
