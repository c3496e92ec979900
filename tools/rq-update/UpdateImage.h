#pragma once
// The image rq-update programs: the one it carries, or a plain S-record file
// given with --image, after the same start-up check the desktop programs run.

#include <string>

#include "image/FirmwareImage.h"

namespace rq::updatetool {

// Returns kExitOk with `image` ready, or kExitImageRefused / kExitNoInput
// with the message for the user in `message`.
int LoadUpdateImage(const std::string& file, FirmwareImage& image, std::string& message);

}  // namespace rq::updatetool
