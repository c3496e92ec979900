#pragma once
// 1 MiB of NOR flash as the boot loader sees it: erasing sets bytes to 0xFF,
// programming can only turn 1 bits into 0 bits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FlashLayout.h"

namespace rq::sim {

enum class ProgramResult {
  kProgrammed,
  kOutOfRange,  // the bytes do not all lie inside the flash
  kNotErased,   // some byte would need a 0 bit turned back into 1
};

class FlashMemory {
 public:
  FlashMemory();  // blank: every byte 0xFF

  void Erase(AddressRange range);

  // Programs the bytes, or changes nothing at all when the write is refused.
  // On kNotErased, *conflict (if given) is the first address that refused.
  ProgramResult Program(std::uint32_t address, const std::uint8_t* data, std::size_t count,
                        std::uint32_t* conflict = nullptr);

  // Sets bytes unconditionally: for loading an image or setting up a scenario,
  // never for what the updater asks. Bytes beyond the flash are dropped.
  void Store(std::uint32_t address, const std::uint8_t* data, std::size_t count);

  // Copies a range onto another place, as erase plus program would leave it.
  void Copy(AddressRange from, std::uint32_t to);

  // Bytes outside the flash read as 0xFF.
  std::uint8_t At(std::uint32_t address) const;
  void Read(std::uint32_t address, std::uint8_t* out, std::size_t count) const;

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  bool SaveTo(const std::string& path, std::string& error) const;
  // Replaces the whole flash with a dump written by SaveTo; false (and the
  // flash unchanged) unless the file holds exactly the flash's size.
  bool LoadFrom(const std::string& path, std::string& error);

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace rq::sim
