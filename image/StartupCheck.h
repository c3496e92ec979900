#pragma once
// The start-up check every front end runs on its image before it may update
// a radio: load, parse, assemble, read and judge the two version stamps, and
// make the relocated boot blocks.

#include <functional>

#include "FirmwareImage.h"

namespace rq {

enum class StartupResult { Ok, InvalidFirmware, WrongVersionFormat, WrongBootVersion, OldFirmware };

// Loads the image the program carries, then as CheckLoadedImage.
StartupResult CheckEmbeddedImage(FirmwareImage& image, const std::function<void()>& pump = {});

// Checks an image whose text is already loaded (LoadImageBuffer). On Ok the
// four block lists and both stamps are filled; pump runs while the boot
// blocks are copied.
StartupResult CheckLoadedImage(FirmwareImage& image, const std::function<void()>& pump = {});

// The message shown for a refused image, or nullptr for Ok.
const char* StartupMessage(StartupResult result);

}  // namespace rq
