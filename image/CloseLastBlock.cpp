#include "BlockPadding.h"
#include "BlockSteps.h"
#include "BlockStore.h"
#include "FlashAreas.h"

namespace rq {

int CloseLastBlock(WriteBlock& block, BlockList& blocks) {
  if ((block.address & 1u) != 0) return kBlockStepFailed;
  if (block.count < 0 || block.count > kMaxBlockBytes) return kBlockStepFailed;
  if (block.count % 4 != 0) {
    const std::int32_t padding = 4 - block.count % 4;
    const std::uint64_t paddedEnd = std::uint64_t{block.address} + block.count + padding;
    if (paddedEnd >= AreaLimitFor(block.address)) return kBlockStepFailed;
    AppendPadding(block, padding);
  }
  StoreBlock(block, blocks);
  return kBlockStepOk;
}

}  // namespace rq
