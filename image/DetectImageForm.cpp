#include "ImageForm.h"

namespace rq {

ImageForm DetectImageForm(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr) return ImageForm::Scrambled;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t c = bytes[i];
    if (c == ' ' || c == '\r' || c == '\n') continue;
    return c == 'S' ? ImageForm::Plain : ImageForm::Scrambled;
  }
  return ImageForm::Scrambled;
}

}  // namespace rq
