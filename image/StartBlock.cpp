#include <cstring>

#include "BlockSteps.h"
#include "CopyHexText.h"

namespace rq {

int StartBlock(WriteBlock& block, const ImageRecord& record, std::uint32_t lastStoredEnd) {
  if (record.count < 0) return kBlockStepFailed;
  const bool odd = (record.address & 1u) != 0;
  const std::int32_t padding = odd ? 1 : 0;
  if (odd && lastStoredEnd != 0 && record.address - 1 < lastStoredEnd) return kBlockStepOverlap;
  if (record.count + padding > kMaxBlockBytes) return kBlockStepFailed;

  block.address = record.address - static_cast<std::uint32_t>(padding);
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
