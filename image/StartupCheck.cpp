#include "StartupCheck.h"

#include "BuildWriteBlocks.h"
#include "ExtractImageStamp.h"
#include "RelocateBootBlocks.h"
#include "VersionStamp.h"

namespace rq {

StartupResult CheckLoadedImage(FirmwareImage& image, const std::function<void()>& pump) {
  if (BuildWriteBlocks(image) != 0) return StartupResult::InvalidFirmware;
  if (ExtractImageStamp(image.bootAreaBlocks, kImageBootStampAddress, image.imageBootStamp) != 0)
    return StartupResult::InvalidFirmware;
  if (ExtractImageStamp(image.mainAreaBlocks, kImageFirmwareStampAddress,
                        image.imageFirmwareStamp) != 0)
    return StartupResult::InvalidFirmware;
  if (IsValidVersion(image.imageBootStamp.data()) == 0 ||
      IsValidVersion(image.imageFirmwareStamp.data()) == 0)
    return StartupResult::WrongVersionFormat;
  if (CompareVersions(image.imageBootStamp.data(), kSupportedBootVersion) != kVersionsEqual)
    return StartupResult::WrongBootVersion;
  if (CompareVersions(image.imageFirmwareStamp.data(), kOldestFirmwareVersion) == kVersionOlder)
    return StartupResult::OldFirmware;
  RelocateBootBlocks(image, pump);
  return StartupResult::Ok;
}

const char* StartupMessage(StartupResult result) {
  switch (result) {
    case StartupResult::Ok:
      return nullptr;
    case StartupResult::InvalidFirmware:
      return "Invalid firmware file...";
    case StartupResult::WrongVersionFormat:
      return "Wrong Version Format.";
    case StartupResult::WrongBootVersion:
      return "This updater must be used for Boot version 1.04.00 only.";
    case StartupResult::OldFirmware:
      return "This updater must be used for Firmware version 2.32.00 or later.";
  }
  return nullptr;
}

}  // namespace rq
