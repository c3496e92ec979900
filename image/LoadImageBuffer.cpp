#include "LoadImageBuffer.h"

#include <cstring>
#include <limits>

#include "DescrambleImage.h"

namespace rq {

int LoadImageBuffer(FirmwareImage& image, const std::uint8_t* bytes, std::size_t size,
                    ImageForm form) {
  if (bytes == nullptr && size != 0) return 1;
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 1;
  const auto length = static_cast<std::int32_t>(size);

  image.imageText.reset();
  image.imageText.reset(new std::uint8_t[size]);  // not zeroed: every byte is copied in
  image.imageLength = length;
  if (size != 0) std::memcpy(image.imageText.get(), bytes, size);
  if (form == ImageForm::Scrambled) DescrambleImage(image.imageText.get(), length);

  image.parseCursor = FirstTextPosition(image.imageText.get(), length);
  return 0;
}

std::int32_t FirstTextPosition(const std::uint8_t* text, std::int32_t length) {
  // Carriage returns stay under the cursor; the parser skips them itself.
  std::int32_t cursor = 0;
  while (cursor < length && (text[cursor] == ' ' || text[cursor] == '\n')) ++cursor;
  return cursor;
}

}  // namespace rq
