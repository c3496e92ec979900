#pragma once
// Takes a version stamp out of the image's write blocks.

#include <cstdint>

#include "ImageRecord.h"

namespace rq {

constexpr std::uint32_t kImageBootStampAddress = 0xFA00A;      // in bootAreaBlocks
constexpr std::uint32_t kImageFirmwareStampAddress = 0xC21D2;  // in mainAreaBlocks

// The stamp is the 8 bytes from address on in the first block that covers
// address, continued from the start of the blocks that follow it in the list
// (their addresses are not checked). It counts as found only when one more
// byte follows its eighth in the list. Returns 0 with the stamp copied, or 1
// with stamp unchanged.
int ExtractImageStamp(const BlockList& blocks, std::uint32_t address, VersionStamp& stamp);

}  // namespace rq
