#include "VersionSteps.h"

#include <array>
#include <utility>

#include "Queries.h"
#include "RunContext.h"
#include "WireBytes.h"
#include "image/VersionStamp.h"

namespace rq {
namespace {

constexpr std::size_t kStampOffset = 18;  // flash 0xC21D2, where the image holds its stamp
constexpr std::uint8_t kErasedFlash = 0xFF;

// Reply offsets 9..14 repeat the stamp without its two points.
constexpr std::array<std::pair<std::size_t, std::size_t>, 6> kRepeatedStampPairs = {
    {{9, 18}, {10, 19}, {11, 21}, {12, 22}, {13, 24}, {14, 25}}};

const char* AsText(const std::uint8_t* bytes) {
  return reinterpret_cast<const char*>(bytes);
}

}  // namespace

int QueryFirmwareVersion(CBootPort& port, std::uint8_t* reply32) {
  if (!port.WriteScrambledString(kCmdReadFirmwareVersion)) return 0;
  return port.ReadScrambled(reply32, kFirmwareVersionReplyBytes) ? 1 : 0;
}

bool IsFirmwareReplyConsistent(const std::uint8_t* reply32) {
  for (const auto& [copy, stamp] : kRepeatedStampPairs) {
    if (reply32[copy] != reply32[stamp]) return false;
  }
  return true;
}

int StepCheckBootVersion(RunContext& context, ErrorCode* errorCode) {
  context.bootVersionMatches = 1;
  context.radioBootVersion.fill(0);
  // A failed query leaves the buffer cleared, so a silent boot loader is
  // reported as a malformed stamp below.
  int result = QueryBootVersion(context.port, context.radioBootVersion.data());
  const char* stamp = AsText(context.radioBootVersion.data());
  if (!IsValidVersion(stamp)) {
    result = 0;
    StoreErrorCode(errorCode, ERR_VERSION_FORMAT);
  }
  // Another boot loader is refused by the run afterwards, not here.
  if (CompareVersions(stamp, kSupportedBootVersion) != 0) context.bootVersionMatches = 0;
  return result;
}

int StepCheckFirmwareVersion(RunContext& context, ErrorCode* errorCode) {
  context.firmwareTooOld = 0;
  context.firmwareBlank = 0;
  int result = 1;
  context.radioFirmwareVersion.fill(0);
  std::array<std::uint8_t, kFirmwareVersionReplyBytes> reply{};
  if (!QueryFirmwareVersion(context.port, reply.data())) return 0;

  if (IsFirmwareReplyConsistent(reply.data())) {
    for (std::size_t i = 0; i < context.radioFirmwareVersion.size(); ++i) {
      const std::uint8_t c = reply[kStampOffset + i];
      if (c == 0) break;
      context.radioFirmwareVersion[i] = c;
    }
  }
  if (context.radioFirmwareVersion[0] == kErasedFlash) {
    context.firmwareBlank = 1;  // neither form nor age applies to blank flash
    return 1;
  }
  const char* stamp = AsText(context.radioFirmwareVersion.data());
  if (!IsValidVersion(stamp)) {
    result = 0;
    StoreErrorCode(errorCode, ERR_VERSION_FORMAT);
  }
  // Runs whatever the form test said; an inconsistent reply (all zero) lands here too.
  const int age = CompareVersions(stamp, kOldestFirmwareVersion);
  if (age == kVersionOlder) {
    result = 0;
    context.firmwareTooOld = age;
    StoreErrorCode(errorCode, ERR_OLD_FIRMWARE);
  }
  return result;
}

}  // namespace rq
