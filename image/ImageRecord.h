#pragma once
// One run of image data, and the write block that has the same layout.
// Data stays in character form (pairs of hex digits) from the S-record text
// to the write packet; bytes are formed only where they are needed.

#include <array>
#include <cstdint>
#include <vector>

namespace rq {

constexpr int kMaxRecordDataBytes = 128;  // hexText holds 256 characters
constexpr int kMaxBlockBytes = 64;        // one write packet programs at most this

struct ImageRecord {
  std::int32_t count = 0;                               // data bytes, not characters
  std::uint32_t address = 0;                            // 24 significant bits
  std::array<char, 2 * kMaxRecordDataBytes> hexText{};  // first 2*count meaningful, no terminator
  std::array<char, 2> checksumText{};
};

// A block ready to program: even address, count a multiple of 4 and at most
// 64, "FF" for every padding byte. checksumText carries no meaning here.
using WriteBlock = ImageRecord;

using RecordList = std::vector<ImageRecord>;
using BlockList = std::vector<WriteBlock>;

// Eight characters of the form Vd.dd.dd, without terminator.
using VersionStamp = std::array<char, 8>;

}  // namespace rq
