#include "SrecPatch.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace rq::e2e {
namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

int AddressBytes(char type) {
  switch (type) {
    case '1':
      return 2;
    case '2':
      return 3;
    case '3':
      return 4;
    default:
      return 0;
  }
}

}  // namespace

std::size_t PatchSrecBytes(std::string& srecText, std::uint32_t address, const std::string& bytes) {
  std::istringstream in(srecText);
  std::string out;
  std::string line;
  std::size_t patched = 0;
  while (std::getline(in, line)) {
    const bool carriageReturn = !line.empty() && line.back() == '\r';
    if (carriageReturn) line.pop_back();
    const int addressBytes = line.size() > 4 && line[0] == 'S' ? AddressBytes(line[1]) : 0;
    if (addressBytes > 0) {
      std::vector<int> fields;  // count, address, data, checksum
      for (std::size_t i = 2; i + 1 < line.size(); i += 2) {
        fields.push_back(Hex(line[i]) * 16 + Hex(line[i + 1]));
      }
      std::uint32_t start = 0;
      for (int i = 1; i <= addressBytes; ++i)
        start = (start << 8) | static_cast<unsigned>(fields[i]);
      const std::size_t dataBegin = 1 + static_cast<std::size_t>(addressBytes);
      const std::size_t dataCount = fields.size() - dataBegin - 1;
      bool touched = false;
      for (std::size_t k = 0; k < bytes.size(); ++k) {
        const std::uint32_t target = address + static_cast<std::uint32_t>(k);
        if (target >= start && target < start + dataCount) {
          fields[dataBegin + (target - start)] = static_cast<unsigned char>(bytes[k]);
          ++patched;
          touched = true;
        }
      }
      if (touched) {
        int sum = 0;
        for (std::size_t i = 0; i + 1 < fields.size(); ++i) sum += fields[i];
        fields.back() = ~sum & 0xFF;
        std::string rebuilt = line.substr(0, 2);
        char pair[3];
        for (int value : fields) {
          std::snprintf(pair, sizeof pair, "%02X", value);
          rebuilt += pair;
        }
        line = rebuilt;
      }
    }
    out += line + (carriageReturn ? "\r\n" : "\n");
  }
  srecText = out;
  return patched;
}

}  // namespace rq::e2e
