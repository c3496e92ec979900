#pragma once
// Every wait of the boot-loader conversation, named once with its unit.

#include <chrono>
#include <cstdint>

namespace rq {

using std::chrono::milliseconds;

// Each rate of the baud hunt waits this long for an answer byte.
constexpr milliseconds kHuntReadTimeout{500};
// The line needs a moment to settle after every rate change.
constexpr milliseconds kRateChangeSettle{200};
// The boot loader needs this long to take the probe in before it answers.
constexpr milliseconds kProbeReplyWait{100};
// The boot loader's second answer byte comes at least this long after the first.
constexpr milliseconds kSecondAnswerByteWait{500};
// Before 0x12 0xF2 is answered, and before 0x23 0xF1 is sent.
constexpr milliseconds kLinkCommandWait{250};
// After 0x23 0xF1 and 0x32 0xF1, before their replies are read.
constexpr milliseconds kShortCommandWait{100};
// Erasing a flash area or programming a block takes the boot loader this long at most.
constexpr milliseconds kLongReplyTimeout{2500};
// The pause after 0x93 0xF1: this many busy-wait slices, each after one message dispatch.
constexpr int kSettleSlices = 100;
constexpr milliseconds kSettleSlice{25};

// Whole milliseconds for the port and clock calls, which take plain counts.
constexpr std::uint32_t Ms(milliseconds duration) {
  return static_cast<std::uint32_t>(duration.count());
}

}  // namespace rq
