#include "SrecText.h"

#include <cstdio>
#include <cstring>

namespace rq::fuzz {

std::string SrecLine(char type, std::uint32_t address, int addressBytes,
                     const std::vector<std::uint8_t>& data, int checksum) {
  std::string line = "S";
  line += type;
  char digits[4];
  const auto count = static_cast<unsigned>(addressBytes + data.size() + 1);
  unsigned sum = count;
  std::snprintf(digits, sizeof digits, "%02X", count & 0xFFu);
  line += digits;
  for (int i = addressBytes - 1; i >= 0; --i) {
    const unsigned byte = (address >> (8 * i)) & 0xFFu;
    std::snprintf(digits, sizeof digits, "%02X", byte);
    line += digits;
    sum += byte;
  }
  for (std::uint8_t byte : data) {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(byte));
    line += digits;
    sum += byte;
  }
  const unsigned written = checksum >= 0 ? static_cast<unsigned>(checksum) : 0xFFu - (sum & 0xFFu);
  std::snprintf(digits, sizeof digits, "%02X", written & 0xFFu);
  line += digits;
  return line + "\r\n";
}

std::string SrecText(const std::vector<Run>& runs) {
  const char name[] = "fuzz";
  std::string text = SrecLine('0', 0, 2, std::vector<std::uint8_t>(name, name + 4));
  for (const Run& run : runs) text += SrecLine('2', run.address, 3, run.data);
  return text + SrecLine('8', 0, 3, {});
}

std::string SmallImageText() {
  struct Segment {
    std::uint32_t start, end;
  };
  const Segment segments[] = {{0x0E000, 0x0E040}, {0x10000, 0x10080}, {0x14000, 0x140C0},
                              {0xC21C0, 0xC2200}, {0xFA000, 0xFA040}, {0xFFF00, 0xFFF40}};
  const struct {
    std::uint32_t at;
    const char* text;
  } stamps[] = {{0xFA00A, "V1.04.00"}, {0xC21D2, "V2.35.00"}, {0xC21C9, "V23500"}};
  std::vector<Run> runs;
  for (const Segment& segment : segments) {
    for (std::uint32_t address = segment.start; address < segment.end; address += 32) {
      Run run{address, std::vector<std::uint8_t>(32)};
      for (std::uint32_t i = 0; i < 32; ++i) {
        const std::uint32_t at = address + i;
        run.data[i] = static_cast<std::uint8_t>((at * 2654435761u) >> 24);
        for (const auto& stamp : stamps) {
          if (at >= stamp.at && at < stamp.at + std::strlen(stamp.text)) {
            run.data[i] = static_cast<std::uint8_t>(stamp.text[at - stamp.at]);
          }
        }
      }
      runs.push_back(run);
    }
  }
  return SrecText(runs);
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace rq::fuzz
