#pragma once

#include <functional>

#include "FirmwareImage.h"

namespace rq {

// Rebuilds relocatedBootBlocks: every boot block, in order, lowered by
// 0x10000. pumpOneMessage, when given, runs once before each block so that a
// window stays responsive while the copy is made. Returns 0.
int RelocateBootBlocks(FirmwareImage& image, const std::function<void()>& pumpOneMessage = {});

}  // namespace rq
