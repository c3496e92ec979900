#include "DescrambleImage.h"

namespace rq {

void DescrambleImage(std::uint8_t* buffer, std::int32_t length) {
  if (buffer == nullptr || length <= 0) return;
  const std::int32_t fullWords = length / 2;
  std::uint16_t key = kImageKeyStart;
  // Words are little-endian: the even byte takes the key's low byte.
  for (std::int32_t word = 0; word < fullWords; ++word) {
    buffer[2 * word] ^= static_cast<std::uint8_t>(key & 0xFF);
    buffer[2 * word + 1] ^= static_cast<std::uint8_t>(key >> 8);
    key = static_cast<std::uint16_t>(key + kImageKeyStep);
  }
  if (length % 2 != 0) buffer[length - 1] ^= static_cast<std::uint8_t>(key & 0xFF);
}

}  // namespace rq
