#pragma once
// The pictures the program carries: the start-up picture (a 438 x 270 BMP)
// and the program icon (ICO, 32 x 32 and 16 x 16). The build turns the files
// in res/ into these arrays.

#include <cstddef>
#include <cstdint>

namespace rq::desktop {

extern const std::uint8_t kSplashBitmap[];
extern const std::size_t kSplashBitmapSize;
extern const std::uint8_t kProgramIcon[];
extern const std::size_t kProgramIconSize;

}  // namespace rq::desktop
