#pragma once
// Who the radio is and what it holds: the model code, the information record
// that keys the link, the boot loader's version, and the end command.

#include <cstdint>

#include "ErrorCode.h"
#include "serial/BootPort.h"

namespace rq {

class RunContext;

// Primitives on the port.
int ExchangeAck(CBootPort& port, ErrorCode* errorCode);    // -> ACK, <- ACK; else ERR_COMM
int SendClockByte(CBootPort& port, ErrorCode* errorCode);  // unscrambled; else ERR_COMM
// 0x90, 10-byte reply into `destination10`, then the ACK handshake. No code.
int QueryBootVersion(CBootPort& port, std::uint8_t* destination10);
// 0x45, one byte back that must be ACK. No code.
int SendEndCommand(CBootPort& port);

// Steps.
int StepReadModelCode(RunContext& context, ErrorCode* errorCode);   // ERR_COMM
int StepCheckModel(RunContext& context, ErrorCode* errorCode);      // ERR_MODEL
int StepReadInfoAndKey(RunContext& context, ErrorCode* errorCode);  // ERR_COMM
int StepEndCommand(RunContext& context, ErrorCode* errorCode);      // writes no code

}  // namespace rq
