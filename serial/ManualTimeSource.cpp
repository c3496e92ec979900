#include "ManualTimeSource.h"

namespace rq {

void ManualTimeSource::Sleep(std::uint32_t milliseconds) {
  waitedMs_.fetch_add(milliseconds);
  Advance(milliseconds);
}

void ManualTimeSource::BusyWait(std::uint32_t milliseconds) {
  waitedMs_.fetch_add(milliseconds);
  Advance(milliseconds);
}

LocalClock ManualTimeSource::Now() {
  std::lock_guard<std::mutex> lock(clockMutex_);
  return localClock_;
}

void ManualTimeSource::SetLocalClock(const LocalClock& clock) {
  std::lock_guard<std::mutex> lock(clockMutex_);
  localClock_ = clock;
}

}  // namespace rq
