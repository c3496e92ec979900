#include "Scenario.h"

namespace rq::sim {

std::array<std::uint8_t, 40> Scenario::DefaultInfoRecord() {
  std::array<std::uint8_t, 40> record{};
  for (std::size_t i = 0; i < record.size(); ++i) {
    record[i] = static_cast<std::uint8_t>(0x10 + 7 * i);
  }
  // Bytes 24..35 hold 0xB8, 0xBF, ... 0xFE, 0x05 here: their sum is 0x096E.
  return record;
}

}  // namespace rq::sim
