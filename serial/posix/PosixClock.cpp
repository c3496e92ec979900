// The POSIX clock behind GetTickMs, Delay, SleepMs and GetLocalClock.

#include <time.h>

#include <cerrno>

#include "serial/Clock.h"

namespace rq {
namespace {

class PosixTimeSource final : public TimeSource {
 public:
  std::uint32_t TickMs() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                             static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);  // wraps like a 32-bit tick counter
  }

  void Sleep(std::uint32_t milliseconds) override {
    timespec rest{static_cast<time_t>(milliseconds / 1000u),
                  static_cast<long>(milliseconds % 1000u) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
  }

  LocalClock Now() override {
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    tm local{};
    localtime_r(&wall.tv_sec, &local);
    LocalClock clock;
    clock.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    clock.month = static_cast<std::uint16_t>(local.tm_mon + 1);
    clock.dayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
    clock.day = static_cast<std::uint16_t>(local.tm_mday);
    clock.hour = static_cast<std::uint16_t>(local.tm_hour);
    clock.minute = static_cast<std::uint16_t>(local.tm_min);
    // A leap second shows as 60; keep the 0..59 range the clock byte expects.
    clock.second = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    clock.millisecond = static_cast<std::uint16_t>(wall.tv_nsec / 1000000L);
    return clock;
  }
};

}  // namespace

TimeSource& PlatformTimeSource() {
  static PosixTimeSource source;
  return source;
}

}  // namespace rq
