#include "SrecWriter.h"

namespace rq::imagegen {

namespace {

void AppendHexByte(std::string& out, unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(kDigits[(value >> 4) & 0xF]);
  out.push_back(kDigits[value & 0xF]);
}

}  // namespace

void AppendSrecRecord(std::string& out, char type, std::uint32_t address, int addressBytes,
                      const std::uint8_t* data, std::size_t size) {
  const unsigned byteCount = static_cast<unsigned>(addressBytes + size + 1);
  unsigned sum = byteCount;
  out.push_back('S');
  out.push_back(type);
  AppendHexByte(out, byteCount);
  for (int i = addressBytes - 1; i >= 0; --i) {
    const unsigned byte = (address >> (8 * i)) & 0xFF;
    sum += byte;
    AppendHexByte(out, byte);
  }
  for (std::size_t i = 0; i < size; ++i) {
    sum += data[i];
    AppendHexByte(out, data[i]);
  }
  AppendHexByte(out, ~sum & 0xFF);
  out += "\r\n";
}

}  // namespace rq::imagegen
