#pragma once
// Write blocks built from bytes, the way the image pipeline leaves them:
// data as pairs of upper-case hex digits.

#include <cstdint>
#include <vector>

#include "image/ImageRecord.h"

namespace rq::test {

inline WriteBlock MakeBlock(std::uint32_t address, const std::vector<std::uint8_t>& data) {
  static const char kDigits[] = "0123456789ABCDEF";
  WriteBlock block;
  block.address = address;
  block.count = static_cast<std::int32_t>(data.size());
  for (std::size_t i = 0; i < data.size() && 2 * i + 1 < block.hexText.size(); ++i) {
    block.hexText[2 * i] = kDigits[data[i] >> 4];
    block.hexText[2 * i + 1] = kDigits[data[i] & 0x0F];
  }
  return block;
}

// `count` blocks of 64 bytes from `address` on, each filled with its own pattern.
inline BlockList MakeBlocks(std::uint32_t address, int count) {
  BlockList list;
  for (int b = 0; b < count; ++b) {
    std::vector<std::uint8_t> data(64);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(b * 5 + i);
    list.push_back(MakeBlock(address + 64u * static_cast<std::uint32_t>(b), data));
  }
  return list;
}

}  // namespace rq::test
