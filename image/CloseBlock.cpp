#include <algorithm>
#include <cstring>

#include "BlockPadding.h"
#include "BlockSteps.h"
#include "BlockStore.h"
#include "CopyHexText.h"

namespace rq {

int CloseBlock(WriteBlock& block, ImageRecord& record, BlockList& blocks) {
  if ((block.address & 1u) != 0) return kBlockStepFailed;  // StartBlock never opens one there
  if (block.count < 0 || block.count > kMaxBlockBytes || record.count < 0) return kBlockStepFailed;

  const std::int64_t blockEnd = std::int64_t{block.address} + block.count;
  const std::int64_t gap = std::int64_t{record.address} - blockEnd;
  if (gap < 0) return kBlockStepFailed;  // out of order, or overlapping the open block

  if (block.count < kMaxBlockBytes) {
    const std::int32_t room = kMaxBlockBytes - block.count;
    if (gap < room) {
      AppendPadding(block,
                    static_cast<std::int32_t>(gap));  // the block now ends where record starts
    } else {
      // A count that is already a multiple of 4 still gets 4 bytes (or the room).
      AppendPadding(block, std::min(room, 4 - block.count % 4));
    }
  }

  if (block.count % 4 != 0) {
    // Only when the block ends where record starts: complete it with the
    // record's first bytes, which then leave the record.
    const std::int32_t take = 4 - block.count % 4;
    if (take > record.count) return kBlockStepFailed;
    CopyHexText(block.hexText.data() + 2 * block.count, record.hexText.data(),
                static_cast<std::size_t>(2 * take));
    block.count += take;
    std::memmove(record.hexText.data(), record.hexText.data() + 2 * take,
                 static_cast<std::size_t>(2 * (record.count - take)));
    record.count -= take;
    record.address += static_cast<std::uint32_t>(take);
  }

  StoreBlock(block, blocks);
  return kBlockStepOk;
}

}  // namespace rq
