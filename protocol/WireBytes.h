#pragma once
// Command and reply bytes of the boot-loader conversation, before scrambling.

#include <array>
#include <cstdint>

namespace rq {

constexpr std::uint8_t kAck = 0x06;

// Sent at each rate of the baud hunt: five capital letters and two blanks.
constexpr const char kProbeString[] = "QPRMX  ";

// Tried in this order; the first is also the rate the link goes on at once the
// boot loader has answered.
constexpr std::array<const char*, 7> kBaudRateList = {"9600", "19200", "4800", "2400",
                                                      "1200", "38400", "57600"};
constexpr const char kRaisedBaudRate[] = "19200";

// Two-byte link commands, zero-terminated like the other command strings.
constexpr const char kCmdRaiseBaudRate[] = "\x12\xF2";
constexpr const char kCmdConfirmLink[] = "\x23\xF1";
constexpr const char kCmdCommand32F1[] = "\x32\xF1";

constexpr std::uint8_t kCmdReadModelCode = 0x02;
constexpr const char kCmdReadInfo[] = "\x03";
constexpr std::uint8_t kCmdReadBootVersion = 0x90;
constexpr std::uint8_t kCmdEnd = 0x45;  // "E"
// A memory read of 32 bytes from 0x0C21C0 (command, address high first, count).
constexpr const char kCmdReadFirmwareVersion[] = "\x60\x0C\x21\xC0\x20";

constexpr std::uint8_t kCmdWriteBlock = 0x71;

constexpr std::size_t kModelCodeBytes = 10;
constexpr std::size_t kInfoRecordBytes = 40;
constexpr std::size_t kBootVersionReplyBytes = 10;
constexpr std::size_t kFirmwareVersionReplyBytes = 32;
constexpr std::size_t kCommandReplyBytes = 2;  // link commands, erase pairs, write packets
constexpr std::size_t kConfirmLinkReplyBytes = 10;

}  // namespace rq
