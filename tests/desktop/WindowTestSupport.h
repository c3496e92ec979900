#pragma once
// Screenshots of the window under test, for the documentation: taken only
// when RQ_DESKTOP_SCREENSHOTS names a folder (and ImageMagick's import is
// installed); the test itself never needs them.

#include <string>

namespace rq::desktop {

std::string ScreenshotFolder();
void TakeScreenshot(const std::string& name);

}  // namespace rq::desktop
