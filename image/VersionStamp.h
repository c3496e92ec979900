#pragma once
// Version stamps: 8 characters of the form Vd.dd.dd, no terminator. Used on
// the image's own stamps at start-up and on the radio's stamps in a run.

namespace rq {

inline constexpr char kSupportedBootVersion[] = "V1.04.00";   // the one boot loader we work with
inline constexpr char kOldestFirmwareVersion[] = "V2.32.00";  // oldest radio firmware accepted

// Results of CompareVersions(a, b).
constexpr int kVersionsEqual = 0;
constexpr int kVersionNewer = 1;  // a is newer than b
constexpr int kVersionOlder = 2;  // a is older than b

// 1 when the 8 characters at stamp8 have the form Vd.dd.dd, else 0.
int IsValidVersion(const char* stamp8);

// Compares the digit positions 1, 3, 4, 6 and 7 in this order as unsigned
// bytes; the "V" and the points take no part.
int CompareVersions(const char* a, const char* b);

}  // namespace rq
