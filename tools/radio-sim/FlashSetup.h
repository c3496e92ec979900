#pragma once
// What goes into the virtual radio's flash before it starts talking.

#include <optional>
#include <string>

#include "FlashMemory.h"
#include "ImageLoader.h"

namespace rq::sim {

// Applied in this order: flash dump, image, boot stamp, firmware stamp,
// inconsistency.
struct FlashSetup {
  std::string flashPath;  // a 1 MiB flash dump (--dump-flash) to start from; empty: blank
  std::string imagePath;  // empty: no image, the flash starts blank
  ImageForm imageForm = ImageForm::kAuto;
  // 8 characters at 0xFA00A, where the boot loader keeps its stamp. Unset:
  // keep what the image put there, or "V1.04.00" when that place is blank.
  std::optional<std::string> bootStamp;
  // Unset: keep the flash as it is. "blank": the 32 bytes from 0xC21C0 read
  // 0xFF. Otherwise 8 characters written at 0xC21D2 and the copy of their six
  // non-full-stop characters at 0xC21C9.
  std::optional<std::string> firmwareStamp;
  // Make one character of the copy differ from the stamp.
  bool inconsistentVersion = false;
};

// Returns false with a message when the image cannot be loaded or a stamp
// is not 8 characters long. `summary` tells what the image held.
bool PrepareFlash(const FlashSetup& setup, FlashMemory& flash, ImageLoadSummary& summary,
                  std::string& error);

}  // namespace rq::sim
