#pragma once
// Time services of the serial link: the millisecond tick counter, the busy
// wait, the plain sleep and the local wall clock.
//
// All four go through one TimeSource. The real one is the platform's (tick
// counter, sleep, local time); tests of the conversation put a hand-driven
// source in its place, so that waits of seconds cost no real time.

#include <cstdint>

namespace rq {

struct LocalClock {
  std::uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
  std::uint16_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Milliseconds on a monotonic counter that may wrap; compare differences only.
std::uint32_t GetTickMs();

// Busy wait: spins on the tick counter until the unsigned difference from the
// first reading is at least `milliseconds`. Neither sleeps nor dispatches.
void Delay(std::uint32_t milliseconds);

// Suspends the calling thread; dispatches nothing.
void SleepMs(std::uint32_t milliseconds);

LocalClock GetLocalClock();

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual std::uint32_t TickMs() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  virtual LocalClock Now() = 0;
  // The busy wait behind Delay. The default spins on TickMs, wrap-safe; a
  // hand-driven source may simply move its counter on.
  virtual void BusyWait(std::uint32_t milliseconds);
};

// The operating system's clock (GetTickCount/Sleep/GetLocalTime on Windows,
// CLOCK_MONOTONIC/nanosleep/localtime_r elsewhere).
TimeSource& PlatformTimeSource();

// Routes GetTickMs, Delay, SleepMs and GetLocalClock to `source` for every
// thread; nullptr goes back to the platform clock. The source must outlive
// its use.
void SetTimeSourceForTesting(TimeSource* source);

}  // namespace rq
