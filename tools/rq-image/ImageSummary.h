#pragma once
// The figures rq-image inspect prints about an image that passed the
// start-up check.

#include <cstdint>
#include <initializer_list>

#include "FirmwareImage.h"

namespace rq::imagetool {

struct AreaFigures {
  std::int64_t records = 0;
  std::int64_t blocks = 0;
  std::int64_t bytes = 0;  // bytes programmed, padding included
};

struct UpdateFigures {
  std::int64_t blocks = 0;
  std::int64_t bytes = 0;
  double seconds = 0;  // the wire time of the block packets and their replies alone
};

// Line settings the blocks are always programmed with: 19200 baud, 8 data
// bits, no parity, 2 stop bits, so 11 bits on the wire per byte.
constexpr double kProgrammingBaud = 19200;
constexpr int kBitsPerByte = 11;
// A block of N bytes travels as a packet of N + 6 bytes and is answered
// with 2 bytes.
constexpr int kPacketOverheadBytes = 6;
constexpr int kReplyBytes = 2;

AreaFigures FiguresOf(const RecordList& records, const BlockList& blocks);

// The figures of programming the given lists one after another.
UpdateFigures UpdateFiguresOf(std::initializer_list<const BlockList*> lists);

}  // namespace rq::imagetool
