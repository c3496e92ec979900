#include <cstring>

#include "BlockSteps.h"
#include "CopyHexText.h"

namespace rq {

int AppendToBlock(WriteBlock& block, const ImageRecord& record) {
  if (record.count < 0 || block.count < 0 || block.count + record.count > kMaxBlockBytes)
    return kBlockStepFailed;
  CopyHexText(block.hexText.data() + 2 * block.count, record.hexText.data(),
              static_cast<std::size_t>(2 * record.count));
  block.count += record.count;
  return kBlockStepOk;
}

}  // namespace rq
