#include "Clock.h"

#include <atomic>

namespace rq {
namespace {

std::atomic<TimeSource*> testSource{nullptr};

TimeSource& CurrentSource() {
  TimeSource* source = testSource.load(std::memory_order_acquire);
  return source != nullptr ? *source : PlatformTimeSource();
}

}  // namespace

void TimeSource::BusyWait(std::uint32_t milliseconds) {
  const std::uint32_t start = TickMs();
  // Unsigned subtraction stays right when the counter wraps during the wait.
  while (static_cast<std::uint32_t>(TickMs() - start) < milliseconds) {
  }
}

void SetTimeSourceForTesting(TimeSource* source) {
  testSource.store(source, std::memory_order_release);
}

std::uint32_t GetTickMs() {
  return CurrentSource().TickMs();
}
void Delay(std::uint32_t milliseconds) {
  CurrentSource().BusyWait(milliseconds);
}
void SleepMs(std::uint32_t milliseconds) {
  CurrentSource().Sleep(milliseconds);
}
LocalClock GetLocalClock() {
  return CurrentSource().Now();
}

}  // namespace rq
