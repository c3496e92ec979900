#pragma once
// The campaign's random numbers: splitmix64, written out so that a seed gives
// the same faults with every compiler and standard library.

#include <cstdint>

namespace rq::campaign {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A number from first to last, both included (first <= last).
  unsigned Between(unsigned first, unsigned last) {
    const std::uint64_t span = std::uint64_t{last} - first + 1;
    return first + static_cast<unsigned>(Next() % span);
  }

 private:
  std::uint64_t state_;
};

}  // namespace rq::campaign
