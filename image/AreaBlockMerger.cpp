#include "AreaBlockMerger.h"

#include "BlockSteps.h"

namespace rq {

int AreaBlockMerger::Add(ImageRecord& record) {
  if (open_.count == 0) return StartBlock(open_, record, lastStoredEnd_) == kBlockStepOk ? 0 : 1;

  const bool contiguous = open_.address + static_cast<std::uint32_t>(open_.count) == record.address;
  if (open_.count != kMaxBlockBytes && contiguous && open_.count + record.count <= kMaxBlockBytes)
    return AppendToBlock(open_, record) == kBlockStepOk ? 0 : 1;

  if (CloseBlock(open_, record, blocks_) != kBlockStepOk) return 1;
  lastStoredEnd_ = open_.address + static_cast<std::uint32_t>(open_.count);
  open_ = WriteBlock{};
  return StartBlock(open_, record, lastStoredEnd_) == kBlockStepOk ? 0 : 1;
}

int AreaBlockMerger::Finish() {
  if (open_.count == 0) return 0;
  return CloseLastBlock(open_, blocks_) == kBlockStepOk ? 0 : 1;
}

}  // namespace rq
