// Kept apart from CheckLoadedImage so that programs which only check images
// they were given need no embedded image linked in.

#include "LoadImageText.h"
#include "StartupCheck.h"

namespace rq {

StartupResult CheckEmbeddedImage(FirmwareImage& image, const std::function<void()>& pump) {
  if (LoadImageText(image) != 0) return StartupResult::InvalidFirmware;
  return CheckLoadedImage(image, pump);
}

}  // namespace rq
