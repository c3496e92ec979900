#include "RelocateBootBlocks.h"

#include "FlashAreas.h"

namespace rq {

int RelocateBootBlocks(FirmwareImage& image, const std::function<void()>& pumpOneMessage) {
  image.relocatedBootBlocks.clear();
  image.relocatedBootBlocks.reserve(image.bootAreaBlocks.size());
  for (const WriteBlock& block : image.bootAreaBlocks) {
    if (pumpOneMessage) pumpOneMessage();
    WriteBlock copy = block;
    copy.address -= kBootRelocationOffset;
    image.relocatedBootBlocks.push_back(copy);
  }
  return 0;
}

}  // namespace rq
