#pragma once
// Fills the virtual radio's flash from a firmware image file: Motorola
// S-record text, plain or in the updater's stored (scrambled) form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FlashMemory.h"

namespace rq::sim {

enum class ImageForm { kAuto, kPlain, kScrambled };

struct ImageLoadSummary {
  ImageForm form = ImageForm::kPlain;  // the form actually found
  std::size_t dataRecords = 0;
  std::size_t dataBytes = 0;
};

// Undoes (and, applied again, redoes) the stored form: 16-bit little-endian
// words XORed with a key that starts at 0x5AC7 and grows by 0x58E3 per word;
// an odd last byte takes the low byte of its word's key.
void ToggleImageScrambling(std::vector<std::uint8_t>& bytes);

// Stores every data record (S1, S2, S3) into the flash. Header, count and end
// records are accepted and skipped. A bad record, a bad checksum or data
// beyond the flash fails the load with a message naming the line.
bool LoadImageText(const std::vector<std::uint8_t>& text, FlashMemory& flash,
                   ImageLoadSummary& summary, std::string& error);

// Reads a file, finds or applies its form, then loads it as above.
bool LoadImageFile(const std::string& path, ImageForm form, FlashMemory& flash,
                   ImageLoadSummary& summary, std::string& error);

}  // namespace rq::sim
