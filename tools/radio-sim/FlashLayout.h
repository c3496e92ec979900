#pragma once
// The virtual radio's flash: 1 MiB, and how the boot loader's erase pairs map
// onto it. The erase areas are this radio's own choice; together they cover
// everything below the boot loader (0xF0000), which no pair can erase.

#include <array>
#include <cstddef>
#include <cstdint>

namespace rq::sim {

constexpr std::uint32_t kFlashSize = 0x100000;
constexpr std::uint8_t kErasedByte = 0xFF;

// Half-open address range [begin, end).
struct AddressRange {
  std::uint32_t begin;
  std::uint32_t end;

  constexpr bool Contains(std::uint32_t address) const { return address >= begin && address < end; }
  constexpr bool Covers(std::uint32_t first, std::uint32_t count) const {
    return first >= begin && count <= end - begin && first - begin <= end - begin - count;
  }
};

// Erase granularity: every erase area starts and ends on a 16 KiB boundary.
constexpr std::uint32_t kSectorSize = 0x4000;
constexpr std::size_t kSectorCount = kFlashSize / kSectorSize;

struct EraseArea {
  std::uint8_t first;   // first byte of the pair
  std::uint8_t second;  // second byte of the pair
  std::array<AddressRange, 2> ranges;
  std::size_t rangeCount;
};

constexpr std::array<EraseArea, 4> kEraseAreas{{
    {0x81, 0xF1, {{{0x10000, 0x14000}, {0, 0}}}, 1},
    {0x82, 0xF2, {{{0x00000, 0x10000}, {0x14000, 0x80000}}}, 2},
    {0x83, 0xF3, {{{0x80000, 0xE0000}, {0, 0}}}, 1},
    {0x84, 0xF4, {{{0xE0000, 0xF0000}, {0, 0}}}, 1},
}};

// Where the areas of a firmware image live.
constexpr AddressRange kLowArea{0x10000, 0x14000};
constexpr AddressRange kRelocatedBootArea{0xE0000, 0xF0000};  // staging copy of a new boot loader
constexpr AddressRange kBootArea{0xF0000, kFlashSize};        // the running boot loader
constexpr AddressRange kMainAreaLow{0x00000, 0x10000};
constexpr AddressRange kMainAreaHigh{0x14000, 0xF0000};

// Version stamps inside the flash. The firmware keeps its 8-character stamp at
// 0xC21D2 and, nine bytes earlier, a copy of its six characters that are not
// full stops; the version query reads the 32 bytes from 0xC21C0 on.
constexpr std::uint32_t kBootStampAddress = 0xFA00A;
constexpr std::uint32_t kFirmwareStampAddress = 0xC21D2;
constexpr std::uint32_t kFirmwareStampCopyAddress = 0xC21C9;
constexpr std::uint32_t kFirmwareQueryAddress = 0xC21C0;
constexpr std::uint32_t kFirmwareQueryCount = 32;
constexpr std::size_t kStampLength = 8;

}  // namespace rq::sim
