#pragma once
// Everything the start-up sequence learns from the embedded image. The
// window that owns the program's state holds one of these; the command-line
// tools and tests hold their own.

#include <cstdint>
#include <memory>

#include "ImageRecord.h"

namespace rq {

struct FirmwareImage {
  std::unique_ptr<std::uint8_t[]> imageText;  // descrambled text, no terminating zero
  std::int32_t imageLength = 0;
  std::int32_t parseCursor = 0;  // index into imageText

  BlockList lowAreaBlocks;        // 0x10000 to 0x13FFF
  BlockList mainAreaBlocks;       // below 0x10000, and 0x14000 to 0xEFFFF
  BlockList bootAreaBlocks;       // 0xF0000 and above
  BlockList relocatedBootBlocks;  // bootAreaBlocks lowered by 0x10000

  VersionStamp imageBootStamp{};
  VersionStamp imageFirmwareStamp{};
};

}  // namespace rq
