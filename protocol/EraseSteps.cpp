#include "EraseSteps.h"

#include <array>
#include <cstdint>

#include "RunContext.h"
#include "SavedReadTimeout.h"
#include "Timing.h"
#include "WireBytes.h"
#include "serial/Clock.h"
#include "serial/MessageLoop.h"

namespace rq {
namespace {

using CommandPair = std::array<std::uint8_t, 2>;

constexpr std::array<CommandPair, 3> kEraseTriplePairs = {
    {{0x84, 0xF4}, {0x83, 0xF3}, {0x82, 0xF2}}};
constexpr std::array<CommandPair, 1> kErase81F1Pairs = {{{0x81, 0xF1}}};
constexpr std::array<CommandPair, 1> kErase84F4Pairs = {{{0x84, 0xF4}}};
constexpr std::array<CommandPair, 1> kCommand93F1Pairs = {{{0x93, 0xF1}}};

// Each pair goes out in one write and is acknowledged when the first reply
// byte is ACK; erasing may take the boot loader up to the long time-out.
template <std::size_t N>
int SendCommandPairs(RunContext& context, const std::array<CommandPair, N>& pairs) {
  CBootPort& port = context.port;
  SavedReadTimeout restoreTimeout(port);
  port.SetReadTimeout(Ms(kLongReplyTimeout));
  for (const CommandPair& pair : pairs) {
    std::array<std::uint8_t, kCommandReplyBytes> reply{};
    if (!port.WriteScrambled(pair.data(), static_cast<std::uint16_t>(pair.size()))) return 0;
    if (!port.ReadScrambled(reply.data(), kCommandReplyBytes)) return 0;
    if (reply[0] != kAck) return 0;
  }
  return 1;
}

}  // namespace

int StepEraseTriple(RunContext& context, ErrorCode* /*errorCode*/) {
  return SendCommandPairs(context, kEraseTriplePairs);
}

int StepErase81F1(RunContext& context, ErrorCode* /*errorCode*/) {
  return SendCommandPairs(context, kErase81F1Pairs);
}

int StepErase84F4(RunContext& context, ErrorCode* /*errorCode*/) {
  return SendCommandPairs(context, kErase84F4Pairs);
}

int StepCommand93F1(RunContext& context, ErrorCode* /*errorCode*/) {
  return SendCommandPairs(context, kCommand93F1Pairs);
}

int StepSettle(RunContext& /*context*/, ErrorCode* /*errorCode*/) {
  for (int slice = 0; slice < kSettleSlices; ++slice) {
    PumpOneMessage();
    Delay(Ms(kSettleSlice));
  }
  return 1;
}

}  // namespace rq
