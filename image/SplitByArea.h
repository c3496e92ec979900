#pragma once

#include "ImageRecord.h"

namespace rq {

// Appends a copy of every record, in list order, to the list of its flash
// area. A record crossing an area boundary stays whole in the area of its
// first byte.
void SplitByArea(const RecordList& all, RecordList& low, RecordList& main, RecordList& boot);

}  // namespace rq
