#include "UpdateImage.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "ExitCodes.h"
#include "image/LoadImageBuffer.h"
#include "image/StartupCheck.h"

namespace rq::updatetool {
namespace {

int Judge(StartupResult result, std::string& message) {
  if (result == StartupResult::Ok) return kExitOk;
  message = StartupMessage(result);
  return kExitImageRefused;
}

}  // namespace

int LoadUpdateImage(const std::string& file, FirmwareImage& image, std::string& message) {
  if (file.empty()) return Judge(CheckEmbeddedImage(image), message);

  std::ifstream in(file, std::ios::binary);
  if (!in) {
    message = file + ": " + std::strerror(errno);
    return kExitNoInput;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (in.bad()) {
    message = file + ": cannot be read";
    return kExitNoInput;
  }
  if (LoadImageBuffer(image, bytes.data(), bytes.size(), ImageForm::Plain) != 0) {
    return Judge(StartupResult::InvalidFirmware, message);
  }
  return Judge(CheckLoadedImage(image), message);
}

}  // namespace rq::updatetool
