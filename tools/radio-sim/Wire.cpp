#include "Wire.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace rq::sim {
namespace {

constexpr auto kStopCheck = std::chrono::milliseconds(50);
constexpr auto kWriteStall = std::chrono::seconds(1);

SimClock::duration Seconds(double s) {
  return std::chrono::duration_cast<SimClock::duration>(std::chrono::duration<double>(s));
}

int PollMs(SimClock::duration d) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 1000));
}

}  // namespace

Wire::Wire(int fd, bool wireTime, const std::atomic<bool>* stop)
    : fd_(fd), wireTime_(wireTime), stop_(stop) {}

double Wire::ByteSeconds(const LineFraming& line) {
  const double baud = line.baud != 0 ? line.baud : 9600.0;
  return line.BitsPerByte() / baud;
}

bool Wire::Fill(SimClock::duration wait) {
  if (dead_) return false;
  const auto deadline = SimClock::now() + wait;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const auto left = deadline - SimClock::now();
    const int rc = ::poll(&p, 1, PollMs(std::min<SimClock::duration>(left, kStopCheck)));
    if (rc < 0 && errno != EINTR) {
      dead_ = true;
      return false;
    }
    if (rc > 0) {
      std::uint8_t buffer[512];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        received_ += static_cast<std::uint64_t>(n);
        const auto now = SimClock::now();
        LineFraming line;
        const bool known = wireTime_ && ReadLineFraming(fd_, line);
        const auto byteTime = known ? Seconds(ByteSeconds(line)) : SimClock::duration::zero();
        for (ssize_t i = 0; i < n; ++i) {
          // A byte cannot have crossed before the previous one did.
          const auto arrival = wireTime_ ? std::max(now, inboundFree_) + byteTime : now;
          inboundFree_ = arrival;
          pending_.push_back({buffer[i], arrival});
        }
        return true;
      }
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        // With a slave descriptor held open this only happens when the
        // pseudo-terminal itself is gone.
        dead_ = true;
        return false;
      }
    }
    if (Stopped() || SimClock::now() >= deadline) return false;
  }
}

bool Wire::Read(std::uint8_t& byte, SimClock::duration timeout) {
  return Read(&byte, 1, timeout) == 1;
}

std::size_t Wire::Read(std::uint8_t* out, std::size_t n, SimClock::duration timeout) {
  const auto deadline = SimClock::now() + timeout;
  std::size_t got = 0;
  while (got < n) {
    if (pending_.empty()) {
      const auto left = deadline - SimClock::now();
      if (left <= SimClock::duration::zero() || !Fill(left)) {
        if (pending_.empty()) break;
      }
      continue;
    }
    out[got++] = pending_.front().byte;
    lastArrival_ = std::max(lastArrival_, pending_.front().arrival);
    pending_.pop_front();
  }
  return got;
}

void Wire::Unread(const std::uint8_t* bytes, std::size_t n, SimClock::time_point arrival) {
  for (std::size_t i = n; i > 0; --i) pending_.push_front({bytes[i - 1], arrival});
}

std::size_t Wire::Drain(SimClock::duration quiet) {
  // Bounded, so that an updater that never stops sending cannot hold the radio.
  const auto giveUp = SimClock::now() + std::chrono::seconds(2);
  std::size_t dropped = pending_.size();
  pending_.clear();
  while (SimClock::now() < giveUp && Fill(quiet)) {
    dropped += pending_.size();
    if (!pending_.empty()) lastArrival_ = std::max(lastArrival_, pending_.back().arrival);
    pending_.clear();
  }
  return dropped;
}

void Wire::SleepUntil(SimClock::time_point until) const {
  while (!Stopped()) {
    const auto now = SimClock::now();
    if (now >= until) return;
    std::this_thread::sleep_for(std::min<SimClock::duration>(until - now, kStopCheck));
  }
}

bool Wire::Send(const std::uint8_t* bytes, std::size_t n, const LineFraming& line,
                SimClock::time_point notBefore) {
  if (dead_) return false;
  auto start = std::max(SimClock::now(), notBefore);
  const auto byteTime = wireTime_ ? Seconds(ByteSeconds(line)) : SimClock::duration::zero();
  if (wireTime_) start = std::max({start, outboundFree_, lastArrival_});
  for (std::size_t i = 0; i < n; ++i) {
    // The byte is complete at the far end when its last bit has crossed.
    const auto due = start + byteTime * static_cast<long>(i + 1);
    SleepUntil(due);
    const auto stallLimit = SimClock::now() + kWriteStall;
    for (;;) {
      const ssize_t w = ::write(fd_, bytes + i, 1);
      if (w == 1) break;
      if (w < 0 && errno != EAGAIN && errno != EINTR) {
        dead_ = true;
        return false;
      }
      // The updater's receive queue is full: nobody is reading.
      if (SimClock::now() >= stallLimit || Stopped()) return false;
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 20);
    }
    outboundFree_ = std::max(outboundFree_, due);
  }
  return true;
}

}  // namespace rq::sim
