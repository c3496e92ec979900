#pragma once

#include "ImageRecord.h"

namespace rq {

// Merges one area's records, in list order, into write blocks appended to
// blocks. Returns 0, or 1 when a record cannot be placed soundly (the blocks
// appended so far are then meaningless).
int MergeAreaBlocks(const RecordList& records, BlockList& blocks);

}  // namespace rq
