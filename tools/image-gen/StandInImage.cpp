#include "StandInImage.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "SrecWriter.h"

namespace rq::imagegen {

namespace {

constexpr std::size_t kRecordDataBytes = 32;

// Half-open address ranges that carry data, in file order. The gaps between
// them are the holes of the image. The main area holds nothing at 0xE0000 or
// above: the full update stages the boot loader's copy there.
struct Segment {
  std::uint32_t start;
  std::uint32_t end;
};
constexpr std::array<Segment, 8> kSegments{{
    {0x0E000, 0x10000},   // main area below the low area: start-up code
    {0x10000, 0x13C00},   // low area, its top 1 KiB left blank
    {0x14000, 0x30000},   // main area: program
    {0x31010, 0x3B4B0},   // main area: more program after a hole, not 64-aligned
    {0xC0000, 0xC3000},   // main area: constants, with the firmware stamp
    {0xF0000, 0xF6000},   // boot area: boot loader
    {0xFA000, 0xFA800},   // boot area: boot loader constants, with its stamp
    {0xFFF00, 0x100000},  // boot area: vectors
}};

// The header names the image; its length brings the file to the product's size.
constexpr char kHeaderText[] = "RQ-5810/RQ-6810 stand-in firmware ver 2.35.00";

struct Stamp {
  std::uint32_t address;
  const char* text;
};
constexpr std::array<Stamp, 3> kStamps{{
    {0xFA00A, "V1.04.00"},  // boot loader
    {0xC21D2, "V2.35.00"},  // firmware
    // The radio's firmware version reply repeats the firmware stamp's
    // characters other than the points here, ahead of the stamp itself.
    {0xC21C9, "V23500"},
}};

// Made-up content that depends only on the address, so every byte is known
// without the file (splitmix64 finaliser).
std::uint8_t ContentByte(std::uint32_t address) {
  std::uint64_t z = address * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint8_t>(z ^ (z >> 31));
}

std::uint8_t ImageByte(std::uint32_t address) {
  for (const Stamp& stamp : kStamps) {
    const std::size_t length = std::strlen(stamp.text);
    if (address >= stamp.address && address < stamp.address + length)
      return static_cast<std::uint8_t>(stamp.text[address - stamp.address]);
  }
  return ContentByte(address);
}

}  // namespace

std::string MakeStandInImage() {
  std::string text;
  text.reserve(kStandInImageBytes);
  AppendSrecRecord(text, '0', 0, 2, reinterpret_cast<const std::uint8_t*>(kHeaderText),
                   sizeof kHeaderText - 1);
  std::array<std::uint8_t, kRecordDataBytes> data{};
  for (const Segment& segment : kSegments) {
    for (std::uint32_t address = segment.start; address < segment.end;
         address += kRecordDataBytes) {
      for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = ImageByte(address + static_cast<std::uint32_t>(i));
      AppendSrecRecord(text, '2', address, 3, data.data(), data.size());
    }
  }
  AppendSrecRecord(text, '8', 0, 3, nullptr, 0);
  return text;
}

}  // namespace rq::imagegen
