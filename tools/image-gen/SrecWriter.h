#pragma once
// Writes Motorola S-records the way the product's tool chain does: upper-case
// digits, one record per line, CRLF line ends.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rq::imagegen {

// Appends one record of the given type ('0', '2', '8', ...) with an address
// of addressBytes bytes, its data and its checksum.
void AppendSrecRecord(std::string& out, char type, std::uint32_t address, int addressBytes,
                      const std::uint8_t* data, std::size_t size);

}  // namespace rq::imagegen
