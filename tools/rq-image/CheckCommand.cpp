#include <cstdio>

#include "Commands.h"
#include "ExitCodes.h"
#include "ImageFile.h"
#include "StartupCheck.h"

namespace rq::imagetool {

int RunCheck(const std::string& path, bool embedded) {
  FirmwareImage image;
  std::string name = "embedded image";
  StartupResult verdict;
  if (embedded) {
    // The very path the programs take at start-up.
    verdict = CheckEmbeddedImage(image);
  } else {
    ImageForm form;
    if (LoadImageFile(image, path, form) != 0) {
      std::fprintf(stderr, "rq-image: cannot read %s\n", path.c_str());
      return kExitNoInput;
    }
    name = path;
    verdict = CheckLoadedImage(image);
  }

  if (verdict != StartupResult::Ok) {
    std::printf("%s: %s\n", name.c_str(), StartupMessage(verdict));
    return kExitRefused;
  }
  std::printf("%s: ok (boot %.8s, firmware %.8s)\n", name.c_str(), image.imageBootStamp.data(),
              image.imageFirmwareStamp.data());
  return kExitOk;
}

}  // namespace rq::imagetool
