#include "Queries.h"

#include <cstring>

#include "RunContext.h"
#include "WireBytes.h"

namespace rq {
namespace {

// The one radio model this updater serves, and the two market codes it accepts.
constexpr char kModelIdentifier[6] = {'Z', 'R', '6', '0', '9', '4'};
constexpr char kMarketCode38[2] = {'3', '8'};
constexpr char kMarketCodeA[2] = {'A', '\0'};

bool ReadByteIsAck(CBootPort& port) {
  std::uint8_t reply = 0;
  return port.ReadScrambled(&reply, 1) && reply == kAck;
}

}  // namespace

int ExchangeAck(CBootPort& port, ErrorCode* errorCode) {
  if (port.WriteScrambledByte(kAck) && ReadByteIsAck(port)) return 1;
  StoreErrorCode(errorCode, ERR_COMM);
  return 0;
}

int SendClockByte(CBootPort& port, ErrorCode* errorCode) {
  if (port.WriteClockByte()) return 1;
  StoreErrorCode(errorCode, ERR_COMM);
  return 0;
}

int QueryBootVersion(CBootPort& port, std::uint8_t* destination10) {
  if (!port.WriteScrambledByte(kCmdReadBootVersion)) return 0;
  if (!port.ReadScrambled(destination10, kBootVersionReplyBytes)) return 0;
  if (!port.WriteScrambledByte(kAck)) return 0;
  return ReadByteIsAck(port) ? 1 : 0;
}

int SendEndCommand(CBootPort& port) {
  if (!port.WriteScrambledByte(kCmdEnd)) return 0;
  return ReadByteIsAck(port) ? 1 : 0;
}

int StepReadModelCode(RunContext& context, ErrorCode* errorCode) {
  context.radioInfo.fill(0);
  if (!context.port.WriteScrambledByte(kCmdReadModelCode) ||
      !context.port.ReadScrambled(context.radioInfo.data(), kModelCodeBytes)) {
    StoreErrorCode(errorCode, ERR_COMM);
    return 0;
  }
  return ExchangeAck(context.port, errorCode);
}

int StepCheckModel(RunContext& context, ErrorCode* errorCode) {
  const std::uint8_t* code = context.radioInfo.data();
  const bool modelMatches = std::memcmp(code, kModelIdentifier, sizeof kModelIdentifier) == 0;
  const std::uint8_t* market = code + sizeof kModelIdentifier;
  const bool marketMatches = std::memcmp(market, kMarketCode38, sizeof kMarketCode38) == 0 ||
                             std::memcmp(market, kMarketCodeA, sizeof kMarketCodeA) == 0;
  if (modelMatches && marketMatches) return 1;
  StoreErrorCode(errorCode, ERR_MODEL);
  return 0;
}

int StepReadInfoAndKey(RunContext& context, ErrorCode* errorCode) {
  CBootPort& port = context.port;
  context.radioInfo.fill(0);
  // The record, the clock byte and the handshake all travel under the key in
  // force now (0 after the hunt); the new key applies only after them.
  if (!port.WriteScrambledString(kCmdReadInfo) ||
      !port.ReadScrambled(context.radioInfo.data(), kInfoRecordBytes)) {
    StoreErrorCode(errorCode, ERR_COMM);
    return 0;
  }
  if (!SendClockByte(port, errorCode)) return 0;
  if (!ExchangeAck(port, errorCode)) return 0;
  port.DeriveLinkKey(context.radioInfo.data());
  return 1;
}

int StepEndCommand(RunContext& context, ErrorCode* /*errorCode*/) {
  return SendEndCommand(context.port);
}

}  // namespace rq
