#include "VersionStamp.h"

namespace rq {

namespace {
constexpr char kStampTemplate[] = "V0.00.00";  // "0" stands for any decimal digit
constexpr int kStampLength = 8;
constexpr int kDigitPositions[] = {1, 3, 4, 6, 7};
}  // namespace

int IsValidVersion(const char* stamp8) {
  if (stamp8 == nullptr) return 0;
  for (int i = 0; i < kStampLength; ++i) {
    const char expected = kStampTemplate[i];
    const char actual = stamp8[i];
    if (expected == '0') {
      if (actual < '0' || actual > '9') return 0;
    } else if (actual != expected) {
      return 0;
    }
  }
  return 1;
}

int CompareVersions(const char* a, const char* b) {
  for (int i : kDigitPositions) {
    const auto left = static_cast<unsigned char>(a[i]);
    const auto right = static_cast<unsigned char>(b[i]);
    if (left != right) return left > right ? kVersionNewer : kVersionOlder;
  }
  return kVersionsEqual;
}

}  // namespace rq
