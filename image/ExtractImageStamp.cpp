#include "ExtractImageStamp.h"

#include <algorithm>

#include "HexDigitValue.h"

namespace rq {

namespace {

// A block's byte count as far as its hexText can hold it.
std::int32_t BytesHeld(const WriteBlock& block) {
  return std::clamp(block.count, 0, kMaxRecordDataBytes);
}

std::uint8_t ByteAt(const WriteBlock& block, std::int32_t index) {
  return HexPairValue(block.hexText[static_cast<std::size_t>(2 * index)],
                      block.hexText[static_cast<std::size_t>(2 * index + 1)]);
}

}  // namespace

int ExtractImageStamp(const BlockList& blocks, std::uint32_t address, VersionStamp& stamp) {
  VersionStamp collected{};
  std::size_t n = 0;
  bool started = false;
  bool complete = false;

  for (const WriteBlock& block : blocks) {
    if (complete) break;
    const std::int32_t held = BytesHeld(block);
    std::int32_t first = 0;
    if (!started) {
      const std::uint64_t end = std::uint64_t{block.address} + static_cast<std::uint64_t>(held);
      if (block.address > address || end <= address) continue;
      first = static_cast<std::int32_t>(address - block.address);
      started = true;
    }
    // The eighth byte alone does not complete the stamp: one more must follow.
    for (std::int32_t i = first; i < held; ++i) {
      if (n == collected.size()) {
        complete = true;
        break;
      }
      collected[n++] = static_cast<char>(ByteAt(block, i));
    }
  }

  if (!complete) return 1;
  stamp = collected;
  return 0;
}

}  // namespace rq
