#pragma once
// Time services of the serial link: the millisecond tick counter, the busy
// wait, the plain sleep and the local wall clock.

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

}  // namespace rq
