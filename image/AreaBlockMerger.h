#pragma once
// The merge of one area's records into write blocks, fed one record at a
// time, so that blocks can be built while the text is read.

#include <cstdint>

#include "ImageRecord.h"

namespace rq {

class AreaBlockMerger {
 public:
  explicit AreaBlockMerger(BlockList& blocks) : blocks_(blocks) {}

  // The area's next record, in list order; up to 3 of its first bytes may
  // move into the block before it, leaving record without them. Returns 0,
  // or 1 when it cannot be placed soundly; the merger is then of no further
  // use.
  int Add(ImageRecord& record);

  // After the area's last record: closes the open block. Returns 0 or 1.
  int Finish();

 private:
  BlockList& blocks_;
  WriteBlock open_{};
  std::uint32_t lastStoredEnd_ = 0;  // 0 while no block is stored
};

}  // namespace rq
