#pragma once
// The two forms an image file comes in: the scrambled form the program
// embeds, and the plain S-record text.

#include <cstddef>
#include <cstdint>

namespace rq {

enum class ImageForm { Scrambled, Plain };

// Plain S-record text starts, after blanks, carriage returns and line feeds,
// with "S"; anything else is taken as the scrambled form. A scrambled text
// never looks plain: its first byte is a text character XOR 0xC7, which is
// 0x80 or above for any ASCII character.
ImageForm DetectImageForm(const std::uint8_t* bytes, std::size_t size);

}  // namespace rq
