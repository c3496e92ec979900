#include "FlashSetup.h"

#include <algorithm>
#include <array>

namespace rq::sim {
namespace {

constexpr char kDefaultBootStamp[] = "V1.04.00";
constexpr char kBlankFirmware[] = "blank";

const std::uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

bool CheckStampLength(const std::string& stamp, const char* what, std::string& error) {
  if (stamp.size() == kStampLength) return true;
  error = std::string(what) + " \"" + stamp + "\" must be exactly 8 characters (as in V2.32.00)";
  return false;
}

}  // namespace

bool PrepareFlash(const FlashSetup& setup, FlashMemory& flash, ImageLoadSummary& summary,
                  std::string& error) {
  if (setup.bootStamp && !CheckStampLength(*setup.bootStamp, "boot stamp", error)) return false;
  if (setup.firmwareStamp && *setup.firmwareStamp != kBlankFirmware &&
      !CheckStampLength(*setup.firmwareStamp, "firmware stamp", error)) {
    return false;
  }
  if (!setup.flashPath.empty() && !flash.LoadFrom(setup.flashPath, error)) return false;
  if (!setup.imagePath.empty() &&
      !LoadImageFile(setup.imagePath, setup.imageForm, flash, summary, error)) {
    return false;
  }

  if (setup.bootStamp) {
    flash.Store(kBootStampAddress, Bytes(*setup.bootStamp), kStampLength);
  } else {
    std::array<std::uint8_t, kStampLength> present{};
    flash.Read(kBootStampAddress, present.data(), present.size());
    const bool blank = std::all_of(present.begin(), present.end(),
                                   [](std::uint8_t b) { return b == kErasedByte; });
    if (blank) flash.Store(kBootStampAddress, Bytes(kDefaultBootStamp), kStampLength);
  }

  if (setup.firmwareStamp && *setup.firmwareStamp == kBlankFirmware) {
    const std::array<std::uint8_t, kFirmwareQueryCount> blank = [] {
      std::array<std::uint8_t, kFirmwareQueryCount> b{};
      b.fill(kErasedByte);
      return b;
    }();
    flash.Store(kFirmwareQueryAddress, blank.data(), blank.size());
  } else if (setup.firmwareStamp) {
    const std::string& stamp = *setup.firmwareStamp;
    const std::uint8_t copy[6] = {Bytes(stamp)[0], Bytes(stamp)[1], Bytes(stamp)[3],
                                  Bytes(stamp)[4], Bytes(stamp)[6], Bytes(stamp)[7]};
    flash.Store(kFirmwareStampAddress, Bytes(stamp), kStampLength);
    flash.Store(kFirmwareStampCopyAddress, copy, sizeof copy);
  }

  if (setup.inconsistentVersion) {
    // The last character of the copy no longer matches the stamp's last digit.
    const std::uint8_t changed =
        static_cast<std::uint8_t>(flash.At(kFirmwareStampAddress + 7) ^ 0x01);
    flash.Store(kFirmwareStampCopyAddress + 5, &changed, 1);
  }
  return true;
}

}  // namespace rq::sim
