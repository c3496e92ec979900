#include "VersionJudgement.h"

#include <array>
#include <cstring>

namespace rq::sim {
namespace {

constexpr char kSupportedBoot[] = "V1.04.00";
constexpr char kOldestFirmware[] = "V2.32.00";
constexpr std::array<int, 5> kDigitPositions{1, 3, 4, 6, 7};

// Offsets of the short copy (9..14) and of the characters of the full stamp
// (18..25) that it repeats: every character but the two full stops.
constexpr std::array<std::pair<int, int>, 6> kCopyPairs{
    {{9, 18}, {10, 19}, {11, 21}, {12, 22}, {13, 24}, {14, 25}}};

const std::uint8_t* Bytes(const char* text) {
  return reinterpret_cast<const std::uint8_t*>(text);
}

}  // namespace

bool IsWellFormedStamp(const std::uint8_t* stamp) {
  constexpr char kForm[] = "V0.00.00";
  for (int i = 0; i < 8; ++i) {
    const bool ok = kForm[i] == '0' ? (stamp[i] >= '0' && stamp[i] <= '9')
                                    : stamp[i] == static_cast<std::uint8_t>(kForm[i]);
    if (!ok) return false;
  }
  return true;
}

int CompareStampDigits(const std::uint8_t* a, const std::uint8_t* b) {
  for (int i : kDigitPositions) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

BootVerdict JudgeBootReply(const std::uint8_t* reply10) {
  if (!IsWellFormedStamp(reply10)) return BootVerdict::kMalformed;
  return CompareStampDigits(reply10, Bytes(kSupportedBoot)) == 0 ? BootVerdict::kSupported
                                                                 : BootVerdict::kUnsupported;
}

FirmwareVerdict JudgeFirmwareReply(const std::uint8_t* reply32) {
  for (const auto& [copy, full] : kCopyPairs) {
    if (reply32[copy] != reply32[full]) return FirmwareVerdict::kRefused;
  }
  // The updater takes the stamp as text: a zero byte ends it.
  std::uint8_t stamp[8] = {};
  for (int i = 0; i < 8 && reply32[18 + i] != 0; ++i) stamp[i] = reply32[18 + i];
  if (stamp[0] == 0xFF) return FirmwareVerdict::kBlank;
  if (!IsWellFormedStamp(stamp)) return FirmwareVerdict::kRefused;
  if (CompareStampDigits(stamp, Bytes(kOldestFirmware)) < 0) return FirmwareVerdict::kRefused;
  return FirmwareVerdict::kAccepted;
}

}  // namespace rq::sim
