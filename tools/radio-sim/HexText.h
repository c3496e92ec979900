#pragma once
// Bytes and numbers as text for the report and the trace.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rq::sim {

// "12 F2"
std::string HexBytes(const std::uint8_t* bytes, std::size_t n);
// "0x1F" (width 2) or "0x0C21C0" (width 6)
std::string Hex(std::uint32_t value, int width = 2);

}  // namespace rq::sim
