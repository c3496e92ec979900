#include <cstdio>

#include "Commands.h"
#include "ExitCodes.h"
#include "ImageSource.h"
#include "LoadImageBuffer.h"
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
    ImageSource source;
    if (const int status = ReadImageSource(path, false, source); status != kExitOk) return status;
    name = source.name;
    LoadImageBuffer(image, source.bytes.data(), source.bytes.size(), source.form);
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
