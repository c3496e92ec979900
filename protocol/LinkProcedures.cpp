#include "LinkProcedures.h"

#include <algorithm>
#include <array>
#include <string>

#include "SavedReadTimeout.h"
#include "Timing.h"
#include "WireBytes.h"
#include "serial/Clock.h"
#include "serial/MessageLoop.h"

namespace rq {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;

enum class ProbeOutcome { Answered, Silent, WriteFailed };

// One rate of the hunt. The answer is two single bytes of any value, the
// second read at least 500 ms after the first.
ProbeOutcome ProbeAtRate(CBootPort& port, const std::string& settings) {
  port.SetSettings(settings);  // a refused rate simply stays silent
  SleepMs(Ms(kRateChangeSettle));
  if (!port.WriteScrambledString(kProbeString)) return ProbeOutcome::WriteFailed;
  SleepMs(Ms(kProbeReplyWait));
  std::uint8_t answer = 0;
  if (!port.ReadScrambled(&answer, 1)) return ProbeOutcome::Silent;
  SleepMs(Ms(kSecondAnswerByteWait));
  if (!port.ReadScrambled(&answer, 1)) return ProbeOutcome::Silent;
  return ProbeOutcome::Answered;
}

bool EitherIsAck(const std::array<std::uint8_t, kCommandReplyBytes>& reply) {
  return reply[0] == kAck || reply[1] == kAck;
}

}  // namespace

int FindBootLoader(CBootPort& port) {
  SavedReadTimeout restoreTimeout(port);
  const std::string tail = port.GetSettingsTail();
  PumpOneMessage();
  port.NewClockByte();  // key 0: the whole hunt runs in plain bytes
  for (const char* rate : kBaudRateList) {
    PumpOneMessage();
    port.SetReadTimeout(Ms(kHuntReadTimeout));
    switch (ProbeAtRate(port, rate + tail)) {
      case ProbeOutcome::WriteFailed:
        return kFailed;  // a line that cannot be written will not answer at any rate
      case ProbeOutcome::Silent:
        continue;
      case ProbeOutcome::Answered:
        port.SetSettings(kBaudRateList[0] + tail);
        SleepMs(Ms(kRateChangeSettle));
        return kOk;
    }
  }
  return kFailed;
}

int RaiseBaudRate(CBootPort& port) {
  if (!port.WriteScrambledString(kCmdRaiseBaudRate)) return kFailed;
  SleepMs(Ms(kLinkCommandWait));
  std::array<std::uint8_t, kCommandReplyBytes> reply{};
  if (!port.ReadScrambled(reply.data(), kCommandReplyBytes)) return kFailed;
  if (!EitherIsAck(reply)) return kFailed;
  port.SetSettings(kRaisedBaudRate + port.GetSettingsTail());
  return kOk;
}

int ConfirmLink(CBootPort& port) {
  std::array<std::uint8_t, kConfirmLinkReplyBytes> reply{};
  SleepMs(Ms(kLinkCommandWait));
  if (!port.WriteScrambledString(kCmdConfirmLink)) return kFailed;
  SleepMs(Ms(kShortCommandWait));
  if (!port.ReadScrambled(reply.data(), 2)) return kFailed;
  if (reply[0] != kAck && reply[1] != kAck) return kFailed;  // not worth waiting for the rest
  if (!port.ReadScrambled(reply.data() + 2, kConfirmLinkReplyBytes - 2)) return kFailed;
  const bool allAck =
      std::all_of(reply.begin(), reply.end(), [](std::uint8_t b) { return b == kAck; });
  return allAck ? kOk : kFailed;
}

int Command32F1(CBootPort& port) {
  if (!port.WriteScrambledString(kCmdCommand32F1)) return kFailed;
  SleepMs(Ms(kShortCommandWait));
  std::array<std::uint8_t, kCommandReplyBytes> reply{};
  if (!port.ReadScrambled(reply.data(), kCommandReplyBytes)) return kFailed;
  return EitherIsAck(reply) ? kOk : kFailed;
}

}  // namespace rq
