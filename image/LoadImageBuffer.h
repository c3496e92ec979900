#pragma once
// Puts an image's text into a FirmwareImage: the embedded resource, a file
// given on a command line, or an image a test or the virtual radio holds.

#include <cstddef>
#include <cstdint>

#include "FirmwareImage.h"
#include "ImageForm.h"

namespace rq {

// Replaces imageText with a copy of size bytes, descrambled when the bytes
// are in the scrambled form, and sets parseCursor on the first character that
// is neither a blank nor a line feed (or on imageLength when there is none).
// Returns 0, or 1 (and changes nothing) when bytes is null with a non-zero
// size or the size does not fit imageLength.
int LoadImageBuffer(FirmwareImage& image, const std::uint8_t* bytes, std::size_t size,
                    ImageForm form);

// Where the parse starts: the first character that is neither a blank nor
// a line feed, or length when there is none.
std::int32_t FirstTextPosition(const std::uint8_t* text, std::int32_t length);

}  // namespace rq
