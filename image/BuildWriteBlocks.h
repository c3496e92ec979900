#pragma once

#include "FirmwareImage.h"

namespace rq {

// Parses the loaded text and fills lowAreaBlocks, mainAreaBlocks and
// bootAreaBlocks. Returns 0, or 1 when the text is rejected or an area
// cannot be assembled; the three lists are then left as they were.
int BuildWriteBlocks(FirmwareImage& image);

}  // namespace rq
