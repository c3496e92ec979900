#include "LoadImageText.h"

#include "LoadImageBuffer.h"
#include "ResourceLookup.h"

namespace rq {

int LoadImageText(FirmwareImage& image) {
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  if (!FindResourceBlob(kImageResourceType, kImageResourceName, bytes, size)) return 1;
  return LoadImageBuffer(image, bytes, size, ImageForm::Scrambled);
}

}  // namespace rq
