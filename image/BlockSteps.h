#pragma once
// The steps that merge one area's records into write blocks, all working on
// one open block. Each returns 0, or non-zero when the records cannot be
// made into sound blocks.

#include <cstdint>

#include "ImageRecord.h"

namespace rq {

constexpr int kBlockStepOk = 0;
constexpr int kBlockStepFailed = 1;
constexpr int kBlockStepOverlap =
    3;  // StartBlock: the block would start inside the one stored last

// Opens block with record. An odd-address record is preceded by one "FF"
// byte. The block must not start below lastStoredEnd (the end of the block
// stored last, 0 while none is). Fails when the block would exceed 64 bytes.
int StartBlock(WriteBlock& block, const ImageRecord& record, std::uint32_t lastStoredEnd);

// Appends record's bytes to block; the caller has checked that they are
// contiguous and fit.
int AppendToBlock(WriteBlock& block, const ImageRecord& record);

// Closes block before record, which could not be appended: bridges a short
// hole with "FF" or pads to a multiple of 4, moves up to 3 leading bytes of
// record into block when block ends where record starts, and appends block
// to blocks. Fails when record lies below the block's end (out of order or
// overlapping) or has fewer bytes than it must give up.
int CloseBlock(WriteBlock& block, ImageRecord& record, BlockList& blocks);

// Closes the last open block of an area: pads it to a multiple of 4 as long
// as it stays below the area limit, and appends it to blocks.
int CloseLastBlock(WriteBlock& block, BlockList& blocks);

}  // namespace rq
