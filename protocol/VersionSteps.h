#pragma once
// Reading the radio's two version stamps and deciding what the run may do.

#include <cstdint>

#include "ErrorCode.h"
#include "serial/BootPort.h"

namespace rq {

class RunContext;

// A 32-byte read of flash from 0x0C21C0 on, which holds the firmware stamp
// at offsets 18 to 25 and its six non-point characters again at 9 to 14.
int QueryFirmwareVersion(CBootPort& port, std::uint8_t* reply32);

// True when the repeated characters at 9..14 match the stamp at 18..25.
bool IsFirmwareReplyConsistent(const std::uint8_t* reply32);

// Sets bootVersionMatches; ERR_VERSION_FORMAT for a malformed or missing stamp.
int StepCheckBootVersion(RunContext& context, ErrorCode* errorCode);
// Sets firmwareBlank or firmwareTooOld; ERR_VERSION_FORMAT, ERR_OLD_FIRMWARE.
int StepCheckFirmwareVersion(RunContext& context, ErrorCode* errorCode);

}  // namespace rq
