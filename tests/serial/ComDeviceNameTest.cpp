#include <gtest/gtest.h>

#include "serial/ComDeviceName.h"

namespace rq {
namespace {

TEST(ComDeviceName, PlainBelowTenAndInTheDeviceNamespaceFromTenOn) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {1, "COM1"}, {9, "COM9"}, {10, "\\\\.\\COM10"}, {20, "\\\\.\\COM20"}};
  for (const auto& [number, name] : cases) {
    EXPECT_EQ(ComDeviceName(number), name) << "port " << int{number};
  }
}

}  // namespace
}  // namespace rq
