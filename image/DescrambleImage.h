#pragma once
// The stored image is the text XORed word by word with an additive key
// stream. XOR is its own inverse, so the same routine also scrambles.

#include <cstdint>

namespace rq {

constexpr std::uint16_t kImageKeyStart = 0x5AC7;
constexpr std::uint16_t kImageKeyStep = 0x58E3;

// Descrambles (or scrambles) length bytes in place. A trailing odd byte is
// XORed with the low byte of its word's key; nothing beyond the buffer is
// touched. A length of 0 or less does nothing.
void DescrambleImage(std::uint8_t* buffer, std::int32_t length);

}  // namespace rq
