#include "WritePacket.h"

#include "WireBytes.h"
#include "image/HexDigitValue.h"

namespace rq {

bool BuildWritePacket(const WriteBlock& block, WritePacket& packet) {
  const std::int32_t count = block.count;
  if (count < 0 || count > kMaxPacketDataBytes) return false;
  static_assert(2 * static_cast<std::size_t>(kMaxPacketDataBytes) <= sizeof block.hexText,
                "every digit a packet can carry lies inside hexText");

  packet.bytes.fill(0);
  packet.bytes[0] = kCmdWriteBlock;
  packet.bytes[1] = static_cast<std::uint8_t>(block.address >> 16);
  packet.bytes[2] = static_cast<std::uint8_t>(block.address >> 8);
  packet.bytes[3] = static_cast<std::uint8_t>(block.address);
  packet.bytes[4] = static_cast<std::uint8_t>(count);
  std::uint8_t sum = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const int high = HexDigitValue(block.hexText[2 * i]);
    const int low = HexDigitValue(block.hexText[2 * i + 1]);
    const auto data = static_cast<std::uint8_t>(high * 16 + low);
    packet.bytes[5 + i] = data;
    sum = static_cast<std::uint8_t>(sum + data);
  }
  packet.bytes[5 + count] = sum;
  packet.length = static_cast<std::uint16_t>(count + kWritePacketOverhead);
  return true;
}

}  // namespace rq
