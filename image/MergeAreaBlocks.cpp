#include "MergeAreaBlocks.h"

#include "AreaBlockMerger.h"

namespace rq {

int MergeAreaBlocks(const RecordList& records, BlockList& blocks) {
  // Each record opens at most one block.
  blocks.reserve(blocks.size() + records.size());
  AreaBlockMerger merger(blocks);
  for (const ImageRecord& record : records) {
    ImageRecord rest = record;  // the merger may take its first bytes
    if (merger.Add(rest) != 0) return 1;
  }
  return merger.Finish();
}

}  // namespace rq
