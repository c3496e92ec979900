#include "HexText.h"

#include <cstdio>

namespace rq::sim {

std::string HexBytes(const std::uint8_t* bytes, std::size_t n) {
  std::string text;
  char piece[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(piece, sizeof piece, i == 0 ? "%02X" : " %02X", bytes[i]);
    text += piece;
  }
  return text;
}

std::string Hex(std::uint32_t value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", width, static_cast<unsigned>(value));
  return text;
}

}  // namespace rq::sim
