#include <gtest/gtest.h>

#include <chrono>

#include "serial/Clock.h"
#include "serial/ManualTimeSource.h"

namespace rq {
namespace {

// A tick counter that moves one millisecond each time it is read.
class SteppingTicks final : public TimeSource {
 public:
  explicit SteppingTicks(std::uint32_t start) : now(start) {}
  std::uint32_t TickMs() override {
    ++reads;
    return now++;
  }
  void Sleep(std::uint32_t) override {}
  LocalClock Now() override { return {}; }
  std::uint32_t now;
  int reads = 0;
};

TEST(Delay, WaitsTheFullTimeAcrossAWrapOfTheTickCounter) {
  SteppingTicks ticks(0xFFFFFFF0u);
  ScopedTimeSource use(ticks);
  Delay(32);
  // The first reading plus 32 steps; a comparison that ignores the wrap
  // would stop at once or never.
  EXPECT_EQ(ticks.reads, 33);
  EXPECT_EQ(ticks.now, 0x00000011u);
}

TEST(Delay, ManualClockMovesByExactlyTheWaitedTime) {
  ManualTimeSource clock(100);
  ScopedTimeSource use(clock);
  Delay(50);
  SleepMs(250);
  EXPECT_EQ(GetTickMs(), 400u);
  EXPECT_EQ(clock.WaitedMs(), 300u);
}

TEST(Delay, PlatformClockWaitsAtLeastTheAskedTime) {
  SetTimeSourceForTesting(nullptr);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  Delay(20);
  const auto afterDelay = Clock::now();
  SleepMs(20);
  const auto afterSleep = Clock::now();
  // The tick counter counts whole milliseconds, so a busy wait may end up to
  // one millisecond early.
  EXPECT_GE(afterDelay - start, std::chrono::milliseconds(19));
  EXPECT_GE(afterSleep - afterDelay, std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace rq
