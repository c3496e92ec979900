#include "VersionStamp.h"

#include <gtest/gtest.h>

namespace rq {
namespace {

TEST(IsValidVersion, AcceptsOnlyTheFormVdDotDdDotDd) {
  struct Case {
    const char* stamp;
    int valid;
  };
  const Case cases[] = {
      {"V1.04.00", 1},         {"V2.32.00", 1},
      {"V0.00.00", 1},         {"V9.99.99", 1},
      {"v1.04.00", 0},  // lower-case letter
      {"X1.04.00", 0},         {"V1,04,00", 0},
      {"V1.04-00", 0},         {"VA.04.00", 0},
      {"V1.0:.00", 0},  // ':' follows '9'
      {"V1.0/.00", 0},  // '/' precedes '0'
      {"V1.04.0 ", 0},         {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 0},
      {"\0\0\0\0\0\0\0\0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidVersion(c.stamp), c.valid) << c.stamp;
}

TEST(CompareVersions, OrdersByTheDigitPositionsOnly) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  const Case cases[] = {
      {"V2.32.00", "V2.32.00", kVersionsEqual},
      {"V2.31.99", "V2.32.00", kVersionOlder},
      {"V3.00.00", "V2.32.00", kVersionNewer},
      {"V2.32.01", "V2.32.00", kVersionNewer},
      {"V2.35.00", "V2.32.00", kVersionNewer},
      {"V1.04.01", "V1.04.00", kVersionNewer},
      {"V1.03.99", "V1.04.00", kVersionOlder},
      {"X1,04,00", "V1.04.00", kVersionsEqual},  // the letter and the points take no part
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "V2.32.00", kVersionNewer},  // compared unsigned
      {"\0\0\0\0\0\0\0\0", "V2.32.00", kVersionOlder},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareVersions(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace rq
