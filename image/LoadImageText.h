#pragma once
// Loads the image the program carries: the blob of type "HEXFILE" named
// "#163", stored scrambled.

#include "FirmwareImage.h"

namespace rq {

inline constexpr char kImageResourceType[] = "HEXFILE";
inline constexpr char kImageResourceName[] = "#163";

// Returns 0 with the descrambled text in place, or 1 when the program
// carries no such blob (the image is then left as it was).
int LoadImageText(FirmwareImage& image);

}  // namespace rq
