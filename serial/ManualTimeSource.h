#pragma once
// A hand-driven clock for tests of the conversation: the tick counter moves
// only when somebody waits (Delay, SleepMs) or calls Advance, so a 2.5 s
// time-out costs no real time. The local clock is whatever was set last.
// Safe to use from the user-interface thread and a worker at once.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Clock.h"

namespace rq {

class ManualTimeSource : public TimeSource {
 public:
  explicit ManualTimeSource(std::uint32_t startTickMs = 0) : tickMs_(startTickMs) {}

  std::uint32_t TickMs() override { return tickMs_.load(); }
  void Sleep(std::uint32_t milliseconds) override;
  LocalClock Now() override;
  void BusyWait(std::uint32_t milliseconds) override;

  void Advance(std::uint32_t milliseconds) { tickMs_.fetch_add(milliseconds); }
  void SetLocalClock(const LocalClock& clock);
  // Sum of all Sleep and BusyWait requests so far.
  std::uint64_t WaitedMs() const { return waitedMs_.load(); }

 private:
  std::atomic<std::uint32_t> tickMs_;
  std::atomic<std::uint64_t> waitedMs_{0};
  std::mutex clockMutex_;
  LocalClock localClock_;
};

// Installs a time source for the lifetime of the object and restores the
// platform clock afterwards.
class ScopedTimeSource {
 public:
  explicit ScopedTimeSource(TimeSource& source) { SetTimeSourceForTesting(&source); }
  ~ScopedTimeSource() { SetTimeSourceForTesting(nullptr); }
  ScopedTimeSource(const ScopedTimeSource&) = delete;
  ScopedTimeSource& operator=(const ScopedTimeSource&) = delete;
};

}  // namespace rq
