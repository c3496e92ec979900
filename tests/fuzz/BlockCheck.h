#pragma once
// Checks of the image pipeline's results made without its code: the write
// blocks of an area against the area's records, the relocated boot blocks,
// and a version stamp taken out of a block list. Each aborts on a mismatch.

#include <cstdint>
#include <optional>

#include "image/ImageRecord.h"

namespace rq::fuzz {

// Every block: even address, a count that is a multiple of 4 from 4 to 64;
// blocks do not overlap; every byte of every record is in a block at its
// address; every other block byte is 0xFF.
void CheckAreaBlocks(const RecordList& records, const BlockList& blocks, const char* area);

// The same blocks, each lowered by 0x10000.
void CheckRelocated(const BlockList& boot, const BlockList& relocated);

// The stamp at `address`: the 8 bytes from there in the first block covering
// it, continued from the start of the following blocks in list order, found
// only when one more byte follows. Empty when not found.
std::optional<VersionStamp> StampByRule(const BlockList& blocks, std::uint32_t address);

// The areas by the address of a record's first byte.
enum class Area { Low, Main, Boot };
Area AreaOfAddress(std::uint32_t address);

}  // namespace rq::fuzz
