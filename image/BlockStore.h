#pragma once
// Stores a finished block at the end of its list.

#include "CopyHexText.h"
#include "ImageRecord.h"

namespace rq {

// Copies the block's meaningful characters only: a whole-record copy is
// expanded by the compiler into a string instruction that costs more than
// the characters it moves.
inline void StoreBlock(const WriteBlock& block, BlockList& blocks) {
  WriteBlock& stored = blocks.emplace_back();
  stored.count = block.count;
  stored.address = block.address;
  CopyHexText(stored.hexText.data(), block.hexText.data(),
              static_cast<std::size_t>(2 * block.count));
  stored.checksumText = block.checksumText;
}

}  // namespace rq
