#pragma once
// The radio's end of the cable: byte reads with a deadline, a look-ahead that
// can be given back, and writes. With wire time on, both directions move at
// the line's rate: a byte from the updater counts as arrived only when its
// last bit would have crossed a real cable, and each reply byte is handed to
// the updater when its own last bit would have arrived.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "LineFraming.h"

namespace rq::sim {

using SimClock = std::chrono::steady_clock;

class Wire {
 public:
  // fd: the pseudo-terminal master, non-blocking. stop (may be null) cuts
  // waits short when set.
  Wire(int fd, bool wireTime, const std::atomic<bool>* stop);

  // One byte within the time-out; false on time-out, stop or a dead line.
  bool Read(std::uint8_t& byte, SimClock::duration timeout);
  // Up to n bytes under one total deadline; returns how many arrived.
  std::size_t Read(std::uint8_t* out, std::size_t n, SimClock::duration timeout);
  // Gives bytes back so that the next reads return them again, in order.
  void Unread(const std::uint8_t* bytes, std::size_t n, SimClock::time_point arrival);
  // Drops whatever arrives until the line has been quiet for `quiet`; returns
  // the number of bytes dropped.
  std::size_t Drain(SimClock::duration quiet);

  // Sends the bytes, not before notBefore. With wire time, each byte leaves
  // at the given line's rate after the line is free and the last byte read
  // has arrived. False when the updater's side takes nothing for a second.
  bool Send(const std::uint8_t* bytes, std::size_t n, const LineFraming& line,
            SimClock::time_point notBefore);

  // When the last byte read finished crossing the wire (the time it was seen
  // when wire time is off).
  SimClock::time_point LastArrival() const { return lastArrival_; }

  // Sleeps until the time point, or less when stopped.
  void SleepUntil(SimClock::time_point until) const;

  bool Dead() const { return dead_; }
  // Every byte that came from the updater, handled or dropped.
  std::uint64_t ReceivedBytes() const { return received_; }
  void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }

  // Seconds one byte takes on the line: bits per byte / baud.
  static double ByteSeconds(const LineFraming& line);

 private:
  struct Pending {
    std::uint8_t byte;
    SimClock::time_point arrival;
  };
  // Moves bytes that are ready from the descriptor into the queue, waiting up
  // to `wait` for the first. False when nothing came.
  bool Fill(SimClock::duration wait);
  bool Stopped() const { return stop_ != nullptr && stop_->load(); }

  int fd_;
  bool wireTime_;
  const std::atomic<bool>* stop_;
  bool dead_ = false;
  std::deque<Pending> pending_;
  SimClock::time_point inboundFree_{};
  SimClock::time_point outboundFree_{};
  SimClock::time_point lastArrival_{};
  std::uint64_t received_ = 0;
};

}  // namespace rq::sim
