#pragma once
// Appends padding to a block: 0xFF, the value of blank flash, written "FF".

#include <cstdint>

#include "ImageRecord.h"

namespace rq {

// The caller keeps block.count + bytes within kMaxBlockBytes.
inline void AppendPadding(WriteBlock& block, std::int32_t bytes) {
  for (std::int32_t i = 0; i < bytes; ++i) {
    block.hexText[static_cast<std::size_t>(2 * block.count)] = 'F';
    block.hexText[static_cast<std::size_t>(2 * block.count + 1)] = 'F';
    ++block.count;
  }
}

}  // namespace rq
