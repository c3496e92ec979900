#pragma once
// S-record text for the fuzz targets and their seeds, written here rather
// than by the image code under test.

#include <cstdint>
#include <string>
#include <vector>

namespace rq::fuzz {

// One record line: "S", the type, count, address (addressBytes bytes), data
// and the checksum (or `checksum` itself when it is 0 to 255), then CR LF.
std::string SrecLine(char type, std::uint32_t address, int addressBytes,
                     const std::vector<std::uint8_t>& data, int checksum = -1);

struct Run {
  std::uint32_t address;
  std::vector<std::uint8_t> data;
};

// A header, one S2 record per run, and an S8 end record.
std::string SrecText(const std::vector<Run>& runs);

// A small image that passes the start-up check: every area, a hole, the boot
// stamp V1.04.00 at 0xFA00A and the firmware stamp V2.35.00 at 0xC21D2 with
// its copy at 0xC21C9, in 32-byte records.
std::string SmallImageText();

// The value of one hex digit character, 0 for any other character.
int DigitValue(char c);

}  // namespace rq::fuzz
