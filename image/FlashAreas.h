#pragma once
// The radio's three flash areas as the updater programs them, and the limits
// the last block of an area is padded against.

#include <cstdint>

namespace rq {

constexpr std::uint32_t kLowAreaStart = 0x10000;   // low area: 0x10000 to 0x13FFF
constexpr std::uint32_t kLowAreaEnd = 0x14000;     // exclusive
constexpr std::uint32_t kBootAreaStart = 0xF0000;  // boot area: 0xF0000 and above
// The full update stages the boot loader 0x10000 below its own addresses.
constexpr std::uint32_t kBootRelocationOffset = 0x10000;

enum class FlashArea { Low, Main, Boot };

// The area of a record, by the address of its first byte only.
constexpr FlashArea AreaOf(std::uint32_t address) {
  if (address >= kBootAreaStart) return FlashArea::Boot;
  if (address >= kLowAreaStart && address < kLowAreaEnd) return FlashArea::Low;
  return FlashArea::Main;
}

// The exclusive end of a padded last block must stay below this limit. Each
// limit is one below the end of its area, so a last block that would need
// padding up to the very end of its area is refused.
constexpr std::uint32_t AreaLimitFor(std::uint32_t blockStart) {
  if (blockStart <= 0x13FFE) return 0x13FFF;
  if (blockStart <= 0xEFFFE) return 0xEFFFF;
  return 0xFFFFF;
}

}  // namespace rq
