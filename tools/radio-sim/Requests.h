#pragma once
// The requests this boot loader understands, as it reads them off the wire
// (bytes after removing the link key). The first byte tells the request; the
// rest of its bytes are fixed, except in a write packet, whose length follows
// from its count byte.

#include <array>
#include <cstddef>
#include <cstdint>

namespace rq::sim {

constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;

// The probe comes in plain bytes at whatever rate the updater is trying.
constexpr std::array<std::uint8_t, 7> kProbe{'Q', 'P', 'R', 'M', 'X', ' ', ' '};
// The two probe answer bytes; their values carry no meaning.
constexpr std::array<std::uint8_t, 2> kProbeAnswer{0x5A, 0xA5};

// The filler second byte of two-byte replies that accept a request.
constexpr std::uint8_t kReplyFiller = 0x00;

enum class RequestKind {
  kRaiseBaud,        // 0x12 0xF2
  kConfirmLink,      // 0x23 0xF1
  kModelCode,        // 0x02
  kCommand32,        // 0x32 0xF1
  kInfoRecord,       // 0x03
  kBootVersion,      // 0x90
  kFirmwareVersion,  // 0x60 0x0C 0x21 0xC0 0x20
  kErase,            // 0x81..0x84 with 0xF1..0xF4
  kBootCopy,         // 0x93 0xF1
  kWrite,            // 0x71 address(3) count data sum
  kEnd,              // 0x45
  kAckByte,          // 0x06, the updater's side of an acknowledgement exchange
};

// How a refused request is answered: in the shape the updater waits for,
// with a NAK where it looks for the ACK.
enum class RefusalShape {
  kOneNak,      // NAK
  kTwoNaks,     // NAK NAK: the updater takes an ACK in either byte
  kNakThenAck,  // NAK ACK: the updater looks only at the first byte
};

struct RequestForm {
  std::uint8_t first;
  RequestKind kind;
  const char* name;
  std::array<std::uint8_t, 4> tail;  // fixed bytes after the first
  std::size_t tailLength;
  RefusalShape refusal;
};

constexpr std::array<RequestForm, 15> kRequests{{
    {0x12, RequestKind::kRaiseBaud, "raise-baud", {0xF2}, 1, RefusalShape::kTwoNaks},
    {0x23, RequestKind::kConfirmLink, "confirm-link", {0xF1}, 1, RefusalShape::kTwoNaks},
    {0x02, RequestKind::kModelCode, "model-code", {}, 0, RefusalShape::kOneNak},
    {0x32, RequestKind::kCommand32, "command-32", {0xF1}, 1, RefusalShape::kTwoNaks},
    {0x03, RequestKind::kInfoRecord, "info-record", {}, 0, RefusalShape::kOneNak},
    {0x90, RequestKind::kBootVersion, "boot-version", {}, 0, RefusalShape::kOneNak},
    {0x60,
     RequestKind::kFirmwareVersion,
     "firmware-version",
     {0x0C, 0x21, 0xC0, 0x20},
     4,
     RefusalShape::kOneNak},
    {0x81, RequestKind::kErase, "erase-81", {0xF1}, 1, RefusalShape::kNakThenAck},
    {0x82, RequestKind::kErase, "erase-82", {0xF2}, 1, RefusalShape::kNakThenAck},
    {0x83, RequestKind::kErase, "erase-83", {0xF3}, 1, RefusalShape::kNakThenAck},
    {0x84, RequestKind::kErase, "erase-84", {0xF4}, 1, RefusalShape::kNakThenAck},
    {0x93, RequestKind::kBootCopy, "boot-copy", {0xF1}, 1, RefusalShape::kNakThenAck},
    {0x71, RequestKind::kWrite, "write", {}, 0, RefusalShape::kNakThenAck},
    {0x45, RequestKind::kEnd, "end", {}, 0, RefusalShape::kOneNak},
    {0x06, RequestKind::kAckByte, "ack", {}, 0, RefusalShape::kOneNak},
}};

inline const RequestForm* FindRequest(std::uint8_t first) {
  for (const auto& form : kRequests) {
    if (form.first == first) return &form;
  }
  return nullptr;
}

// Write packets: 0x71, address bits 23-16, 15-8, 7-0, count N, N data bytes,
// the low 8 bits of the data bytes' sum.
constexpr std::size_t kWriteHeaderLength = 5;
constexpr unsigned kMaxWriteCount = 64;

}  // namespace rq::sim
