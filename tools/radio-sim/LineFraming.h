#pragma once
// What the updater set on its end of the pseudo-terminal: rate, character
// framing, and whether the line passes bytes unchanged. On Linux the master
// side reports the settings of the pair, so the radio can check them.

#include <cstdint>
#include <string>

namespace rq::sim {

struct LineFraming {
  std::uint32_t baud = 0;  // 0: not a rate this radio knows
  int dataBits = 8;
  char parity = 'N';  // 'N', 'E' or 'O'
  int stopBits = 1;
  // Terminal processing that alters or holds back bytes (output mapping,
  // canonical input, echo, software flow control ...); empty for a raw line.
  std::string alteringFlags;

  // 1 start bit + data bits + parity bit (if any) + stop bits.
  int BitsPerByte() const { return 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits; }
  bool Is8N2() const { return dataBits == 8 && parity == 'N' && stopBits == 2; }
  // "19200 8N2"
  std::string Describe() const;
};

// Reads the settings through a descriptor of the pair. Returns false when the
// descriptor gives none.
bool ReadLineFraming(int fd, LineFraming& out);

}  // namespace rq::sim
