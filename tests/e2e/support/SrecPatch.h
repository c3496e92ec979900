#pragma once
// Changes data bytes inside S-record text and mends each touched record's
// checksum, to make images that the start-up check must refuse.

#include <cstdint>
#include <string>

namespace rq::e2e {

// Replaces the bytes at `address` onward with `bytes`; returns how many of
// them were found in the text.
std::size_t PatchSrecBytes(std::string& srecText, std::uint32_t address, const std::string& bytes);

}  // namespace rq::e2e
