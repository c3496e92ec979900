#pragma once
// What the radio's version replies oblige the updater to do. The radio uses
// this to check that the updater refuses the radios it must refuse and picks
// the right sequence for the others.

#include <cstdint>

namespace rq::sim {

// "Vd.dd.dd": V, digit, full stop, two digits, full stop, two digits.
bool IsWellFormedStamp(const std::uint8_t* stamp);
// Compares the digit positions only: <0 older, 0 same, >0 newer.
int CompareStampDigits(const std::uint8_t* a, const std::uint8_t* b);

enum class BootVerdict {
  kSupported,    // V1.04.00: the updater may go on
  kUnsupported,  // well formed, another version: the updater reads the firmware
                 // stamp, then refuses the radio without an end command
  kMalformed,    // the updater must end the conversation
};
BootVerdict JudgeBootReply(const std::uint8_t* reply10);

enum class FirmwareVerdict {
  kBlank,     // no firmware: the full sequence
  kAccepted,  // V2.32.00 or later: the firmware sequence
  kRefused,   // inconsistent, malformed or too old: the updater must end
};
FirmwareVerdict JudgeFirmwareReply(const std::uint8_t* reply32);

}  // namespace rq::sim
