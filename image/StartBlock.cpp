#include <cstring>

#include "BlockSteps.h"
#include "CopyHexText.h"

namespace rq {

int StartBlock(WriteBlock& block, const ImageRecord& record, std::uint32_t lastStoredEnd) {
  if (record.count < 0) return kBlockStepFailed;
  const bool odd = (record.address & 1u) != 0;
  const std::int32_t padding = odd ? 1 : 0;
  // The block may not start inside the block stored last: not with the
  // padding byte of an odd record, and not with a record that follows an
  // empty one (an empty record opens a block of no bytes, so CloseBlock,
  // which refuses records out of order, never sees the record after it).
  const std::uint32_t blockStart = record.address - static_cast<std::uint32_t>(padding);
  if (lastStoredEnd != 0 && blockStart < lastStoredEnd) return kBlockStepOverlap;
  if (record.count + padding > kMaxBlockBytes) return kBlockStepFailed;

  block.address = blockStart;
  block.count = record.count + padding;
  char* text = block.hexText.data();
  if (odd) {
    text[0] = 'F';
    text[1] = 'F';
  }
  CopyHexText(text + 2 * padding, record.hexText.data(),
              static_cast<std::size_t>(2 * record.count));
  return kBlockStepOk;
}

}  // namespace rq
