#pragma once
// The wire packet that programs one write block (before scrambling):
//   0x71, address bits 23..16, 15..8, 7..0, N, N data bytes, sum of the data mod 256.

#include <array>
#include <cstdint>

#include "image/ImageRecord.h"

namespace rq {

constexpr std::size_t kWritePacketCapacity = 134;
constexpr std::size_t kWritePacketOverhead = 6;  // command, three address bytes, count, sum
// The largest count the packet can carry; the image never makes blocks over 64 bytes.
constexpr std::int32_t kMaxPacketDataBytes = kWritePacketCapacity - kWritePacketOverhead;

struct WritePacket {
  std::array<std::uint8_t, kWritePacketCapacity> bytes{};
  std::uint16_t length = 0;
};

// Fills `packet` from the block's address and the first 2 * count digits of
// its hexText. A count outside 0..128 is refused (false) and nothing is built.
bool BuildWritePacket(const WriteBlock& block, WritePacket& packet);

}  // namespace rq
